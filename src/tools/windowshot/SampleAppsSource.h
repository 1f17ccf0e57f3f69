/*
 * Apps source for pictures, built from fourteen fixed app names with the first pins of them
 * pinned. Lookups and the installed list answer from the stored apps, and every edit is ignored.
 */
#pragma once

#include "model/AppsPaneSource.h"
#include "model/SectionProvider.h"
#include "model/SymbolCatalog.h"

#include <QColor>

namespace vellaro::windowshot {

// A still apps source for pictures: it shows the apps it was given and
// ignores every edit.
class SampleAppsSource final : public SectionProvider, public AppsPaneSource {
public:
    explicit SampleAppsSource(int pins) {
        const char* names[] = {"Files",    "Firefox", "Terminal", "Text Editor", "Calculator",
                               "Calendar", "Music",   "Photos",   "Settings",    "Maps",
                               "Camera",   "Cargo",   "Scanner",  "Cards"};
        // IDs are app0 to app13 by index. With pins 3, app0 to app2 are pinned, and any pins of 14
        // or more pins all fourteen.
        for (int i = 0; i < 14; ++i) {
            const InstalledApp app{QStringLiteral("app%1").arg(i), QString::fromUtf8(names[i]),
                                   QString(), QString()};
            installed_.push_back(app);
            if (i < pins)
                pins_.push_back({app.bundleID, app.name, icon(app), i % 3 == 0});
        }
    }
    std::vector<MenuItem> items() override { return {}; }
    std::vector<PinnedEntry> pinnedEntries() const override { return pins_; }
    QSet<QString> pinnedBundleIDs() const override {
        QSet<QString> ids;
        for (const PinnedEntry& pin : pins_)
            ids.insert(pin.bundleID);
        return ids;
    }
    void add(const std::vector<InstalledApp>&) override {}
    void remove(const QString&) override {}
    std::function<void()> removeEntry(std::int64_t) override { return {}; }
    void move(const QString&, std::int64_t) override {}
    // Answers at once, on the caller's stack, with all fourteen apps.
    void installedApps(QObject*, AppsReceiver done) override { done(installed_); }
    std::optional<AppLook> lookUp(const QString& bundleID) override {
        for (const InstalledApp& app : installed_)
            if (app.bundleID == bundleID)
                return AppLook{app.name, icon(app)};
        return std::nullopt;
    }
    QImage icon(const InstalledApp& app) override {
        // A coloured tile per app, so rows are told apart.
        const int hue = static_cast<int>(qHash(app.bundleID) % 360);
        QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
        tile.fill(QColor::fromHsv(hue, 120, 220));
        return tile;
    }

private:
    std::vector<InstalledApp> installed_;
    std::vector<PinnedEntry> pins_;
};

} // namespace vellaro::windowshot
