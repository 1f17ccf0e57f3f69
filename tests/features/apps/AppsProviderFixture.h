#pragma once

#include "FakeAppServices.h"
#include "features/apps/AppsProvider.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vellaro::test {

// Installed entries "a".."i" in a temporary data folder, fake running apps,
// launcher and desktop, and apps.json in a temporary folder.
class AppsProviderFixture {
public:
    AppsProviderFixture() {
        for (char c = 'a'; c <= 'i'; ++c)
            install(QString(QLatin1Char(c)));
    }

    QString entryPath(const QString& id) const {
        return data.path() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
    }
    void install(const QString& id) {
        writeTextFile(entryPath(id), "[Desktop Entry]\nType=Application\nName=" +
                                         id.toUpper().toUtf8() + "\nExec=true\n");
    }
    void uninstall(const QString& id) { QFile::remove(entryPath(id)); }

    PinnedApp pin(const QString& id) const { return {id, id.toUpper(), entryPath(id)}; }
    void pinFile(const QStringList& ids) {
        AppsConfiguration configuration;
        for (const QString& id : ids)
            configuration.pinned.push_back(pin(id));
        AppsStore(storePath(), {}).save(configuration);
    }
    // A picture per Icon= name, the same for the same name.
    static QImage icon(const QString& name) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(int(qHash(name) % 360), 200, 200));
        return image;
    }
    QString storePath() const { return folder.path() + QStringLiteral("/apps.json"); }
    QByteArray storedText() const {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // On this fixture's apps.json, or on `sharedStore` as another copy of
    // the program sharing the home.
    AppsProvider& make(const QString& sharedStore = {}) {
        AppCatalog catalog(AppCatalog::Options{{data.path()}, {}, {}});
        auto made = std::make_unique<AppsStore>(sharedStore.isEmpty() ? storePath() : sharedStore,
                                                [] { return std::vector<PinnedApp>(); });
        store = made.get();
        provider = std::make_unique<AppsProvider>(
            std::move(made), std::make_unique<InstalledAppsIndex>([this] {
                if (holdScan)
                    scanReleased.acquire();
                return installedApps;
            }),
            AppsProvider::Services{
                catalog, running, launcher, desktop,
                [this](const QString& name) { return iconsIn ? icon(name) : QImage(); },
                [this](QObject*, std::function<void()> arrived) {
                    iconsArrived = std::move(arrived);
                },
                [this] { ++pickerShown; },
                [this](const QString& message) { failuresTold << message; }, checkPin});
        provider->setOnChange([this] { ++changes; });
        return *provider;
    }

    // What the provider saved so far is on disk, and what other copies
    // saved there taken in.
    void settle() const { EXPECT_TRUE(KeptSaverTestAccess::settled(*store)); }

    QStringList pinnedIds() const {
        QStringList ids;
        for (const PinnedApp& p : provider->configuration().pinned)
            ids << p.bundleID;
        return ids;
    }
    QStringList labels() const {
        QStringList shown;
        for (const MenuItem& item : provider->items())
            shown << item.label();
        return shown;
    }

    QTemporaryDir data, folder;
    FakeRunningApps running;
    FakeLauncher launcher;
    FakeDesktop desktop;
    std::unique_ptr<AppsProvider> provider;
    AppsStore* store = nullptr; // the provider's
    // What the index's scan finds; with `holdScan`, once `scanReleased` is
    // released.
    std::vector<InstalledApp> installedApps;
    bool holdScan = false;
    QSemaphore scanReleased;
    // How pins' entries are read; none reads them at once.
    PinnedEntryCheck checkPin;
    // Whether the icons came in (none at first, as while they are looked up),
    // and what the provider asked to hear when they do.
    bool iconsIn = true;
    std::function<void()> iconsArrived;
    int changes = 0;
    int pickerShown = 0;
    QStringList failuresTold;
};

} // namespace vellaro::test
