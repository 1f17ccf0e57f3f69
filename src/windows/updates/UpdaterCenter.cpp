#include "windows/updates/UpdaterCenter.h"

#include "platform/keptfiles/Defaults.h"
#include "platform/updater/UpdateCandidates.h"
#include "windows/updates/RelativeTime.h"

#include "core/VersionComparator.h"

#include <QCoreApplication>

#include <algorithm>

namespace vellaro {

UpdaterCenter::UpdaterCenter(Services c, QObject* parent)
    : QObject(parent), host_(c.host), install_(c.install), defaults_(c.defaults),
      makeWindow_(std::move(c.makeWindow)), now_(c.now), driver_(model_, *this) {
    updater_ = std::make_unique<Updater>(
        Updater::Services{c.host, c.install, driver_, c.defaults, c.scheduler, c.now,
                          c.extraCaCertificates,
                          [this](const QList<AppcastItem>& items) {
                              model_.setNotes(collectNotes(items, host_, install_));
                          },
                          c.relaunch, c.quit},
        this);
    updater_->start();
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, updater_.get(),
                &Updater::installOnQuit);
        // The shared center outlives the application; its window must not.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { window_.reset(); });
    }
}

UpdaterCenter::~UpdaterCenter() = default;

QList<ReleaseNotes> UpdaterCenter::collectNotes(const QList<AppcastItem>& items,
                                                const HostInfo& host,
                                                const InstallLocation& install) {
    // Builds compare as the updater compares them when it chooses what to offer.
    const auto order = [](const AppcastItem* a, const AppcastItem* b) {
        return VersionComparator::compare(a->buildVersion, b->buildVersion);
    };
    // A release offered as several packages is one entry; the first with notes speaks for it.
    QList<const AppcastItem*> newer;
    for (const AppcastItem& item : items) {
        // Only what this copy would install: its notes are the ones on offer.
        if (VersionComparator::compare(item.buildVersion, host.buildVersion) <= 0 ||
            !UpdateCandidates::includes(item, host, install) || !item.defect.isEmpty())
            continue;
        const auto same = std::find_if(newer.begin(), newer.end(), [&](const AppcastItem* kept) {
            return order(kept, &item) == 0;
        });
        if (same == newer.end())
            newer.append(&item);
        else if ((*same)->description.trimmed().isEmpty())
            *same = &item;
    }
    std::stable_sort(newer.begin(), newer.end(),
                     [&](const AppcastItem* a, const AppcastItem* b) { return order(a, b) > 0; });
    QList<ReleaseNotes> notes;
    for (const AppcastItem* item : newer)
        notes.append(ReleaseNotes::parse(item->description, item->displayVersion));
    return notes;
}

void UpdaterCenter::checkForUpdates() {
    updater_->checkForUpdates();
}

bool UpdaterCenter::automaticallyChecksForUpdates() const {
    return updater_->automaticallyChecksForUpdates();
}

void UpdaterCenter::setAutomaticallyChecksForUpdates(bool on) {
    updater_->setAutomaticallyChecksForUpdates(on);
}

bool UpdaterCenter::automaticallyDownloadsUpdates() const {
    return updater_->automaticallyDownloadsUpdates();
}

void UpdaterCenter::setAutomaticallyDownloadsUpdates(bool on) {
    updater_->setAutomaticallyDownloadsUpdates(on);
}

void UpdaterCenter::enableAutomaticDownloadsIfUnset() {
    if (defaults_.contains(QString::fromLatin1(Updater::automaticDownloadsKey)))
        return;
    // Installing automatically means nothing without checking.
    updater_->setAutomaticallyDownloadsUpdates(true);
    updater_->setAutomaticallyChecksForUpdates(true);
}

QString UpdaterCenter::lastCheckDescription() const {
    const auto last = updater_->lastUpdateCheckDate();
    if (!last)
        return QStringLiteral("never checked");
    return QStringLiteral("checked ") +
           RelativeTime::shortText(*last, now_ ? now_() : QDateTime::currentDateTimeUtc());
}

QString UpdaterCenter::currentVersion() const {
    return host_.version.isEmpty() ? QStringLiteral("0") : host_.version;
}

bool UpdaterCenter::canUpdate() const {
    return updater_->isStarted();
}

QString UpdaterCenter::cannotUpdateReason() const {
    return updater_->startError();
}

void UpdaterCenter::show() {
    if (!window_ && makeWindow_)
        window_ = makeWindow_(*this);
    if (window_)
        window_->show();
}

void UpdaterCenter::orderOut() {
    if (window_)
        window_->orderOut();
}

} // namespace vellaro
