#include "windows/updates/UpdaterCenter.h"

#include "platform/keptfiles/Defaults.h"
#include "platform/time/AbandonablePool.h"
#include "platform/updater/UpdateCandidates.h"
#include "windows/updates/RelativeTime.h"

#include "core/VersionComparator.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>

namespace vellaro {

UpdaterCenter::UpdaterCenter(Services c, QObject* parent)
    : QObject(parent), host_(c.host), install_(c.install), defaults_(c.defaults),
      makeWindow_(std::move(c.makeWindow)), now_(c.now), driver_(model_, *this) {
    updater_ = std::make_unique<Updater>(
        Updater::Services{c.host, c.install, driver_, c.defaults, c.scheduler, c.now,
                          c.extraCaCertificates,
                          [this](const QList<AppcastItem>& items) { collectNotesAside(items); },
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
    QList<const AppcastItem*> newer;
    for (const AppcastItem& item : items) {
        // Only what this copy would install: its notes are the ones on offer.
        if (VersionComparator::compare(item.buildVersion, host.buildVersion) > 0 &&
            UpdateCandidates::includes(item, host, install) && item.defect.isEmpty())
            newer.append(&item);
    }
    // Largest first; the packages of one build side by side, in feed order.
    std::stable_sort(newer.begin(), newer.end(),
                     [&](const AppcastItem* a, const AppcastItem* b) { return order(a, b) > 0; });
    QList<ReleaseNotes> notes;
    for (auto build = newer.cbegin(); build != newer.cend();) {
        const auto next = std::find_if(build + 1, newer.cend(), [&](const AppcastItem* item) {
            return order(*build, item) != 0;
        });
        // A release offered as several packages is one entry: the first with
        // notes speaks for it, else the last.
        const auto speaking = std::find_if(build, next, [](const AppcastItem* item) {
            return !item->description.trimmed().isEmpty();
        });
        const AppcastItem* item = speaking != next ? *speaking : *(next - 1);
        notes.append(ReleaseNotes::parse(item->description, item->displayVersion));
        build = next;
    }
    return notes;
}

void UpdaterCenter::collectNotesAside(const QList<AppcastItem>& items) {
    // Until they come, an offer shows its own notes, not a former check's.
    model_.setNotes({});
    const quint64 check = ++notesCheck_;
    auto promise = std::make_shared<QPromise<QList<ReleaseNotes>>>();
    auto* watcher = new QFutureWatcher<QList<ReleaseNotes>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, check] {
        watcher->deleteLater();
        // A later check's notes are on their way.
        if (check != notesCheck_)
            return;
        const QList<ReleaseNotes> notes = watcher->future().result();
        if (!notes.isEmpty())
            model_.setNotes(notes);
    });
    watcher->setFuture(promise->future());
    promise->start();
    // The feed is outside text of up to a few MiB: read on the pool that
    // quitting never waits for, so the window keeps drawing meanwhile.
    abandonablePool().start([promise, items, host = host_, install = install_] {
        promise->addResult(collectNotes(items, host, install));
        promise->finish();
    });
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
