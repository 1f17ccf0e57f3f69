/*
 * Owns the app's Updater and its update window, and passes settings and check requests through to
 * the updater. The constructor builds the updater over the given collaborators and starts it at
 * once. It hands the updater a callback that turns each fetched appcast into release notes in
 * model_. On application quit it asks the updater to install and drops the window. shared() gives
 * one process-wide center, and the window is made on the first show() and then kept.
 */
#include "updates/UpdaterCenter.h"

#include "platform/session/Defaults.h"
#include "platform/time/QtScheduler.h"
#include "platform/updater/UpdateCandidates.h"
#include "updates/RelativeTime.h"
#include "updates/UpdateWindowController.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace vellaro {

namespace {

// Text that is not wholly an optional sign plus decimal digits gives 0, and so does a number too
// big for qint64; for example "1042" gives 1042, while "1.2", "12a" and empty text give 0.
qint64 buildNumber(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    return fits ? value : 0;
}

} // namespace

UpdaterCenter::UpdaterCenter(Collaborators c, QObject* parent)
    : QObject(parent), host_(c.host), install_(c.install), defaults_(c.defaults),
      makeWindow_(std::move(c.makeWindow)), now_(c.now), driver_(model_, *this) {
    // The updater reports back through driver_, which is built over model_ before this body runs.
    // Every appcast it fetches replaces the model's notes with collectNotes() of its items.
    updater_ = std::make_unique<Updater>(
        Updater::Collaborators{c.host, c.install, driver_, c.defaults, c.scheduler, c.now,
                               c.extraCaCertificates,
                               [this](const QList<AppcastItem>& items) {
                                   model_.setNotes(collectNotes(items, host_, install_));
                               },
                               c.relaunch, c.quit},
        this);
    // Started here, so canUpdate() and cannotUpdateReason() report the start result as soon as
    // construction ends.
    updater_->start();
    // With no application object, no quit hooks are connected, so installOnQuit is not triggered
    // from here.
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, updater_.get(),
                &Updater::installOnQuit);
        // The shared center outlives the application; its window must not.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { window_.reset(); });
    }
}

UpdaterCenter::~UpdaterCenter() = default;

UpdaterCenter& UpdaterCenter::shared() {
    // A function-local static, built on the first call. Its window factory builds an
    // UpdateWindowController over the center's model, the center and its website URL.
    static UpdaterCenter center(Collaborators{
        HostInfo::ofThisBuild(), InstallLocation::ofThisProcess(), Defaults::shared(),
        QtScheduler::shared(), [](UpdaterCenter& owner) -> std::unique_ptr<UpdateWindowPresenter> {
            return std::make_unique<UpdateWindowController>(owner.model(), owner,
                                                            owner.websiteUrl());
        }});
    return center;
}

QList<ReleaseNotes> UpdaterCenter::collectNotes(const QList<AppcastItem>& items,
                                                const HostInfo& host,
                                                const InstallLocation& install) {
    // A running build that does not parse counts as 0. Skipped items are those at or below it,
    // those UpdateCandidates rejects for this host and install, and those with a defect. Example:
    // running 100 with items 101 (blank), 102, 101 (notes) gives notes for 102, then 101 using the
    // third item's text.
    const qint64 running = buildNumber(host.buildVersion);
    // A release offered as several packages is one entry; the first with notes speaks for it.
    QList<std::pair<qint64, const AppcastItem*>> newer;
    for (const AppcastItem& item : items) {
        const qint64 build = buildNumber(item.buildVersion);
        // Only what this copy would install: its notes are the ones on offer.
        if (build <= running || !UpdateCandidates::includes(item, host, install) ||
            !item.defect.isEmpty())
            continue;
        const auto same = std::find_if(newer.begin(), newer.end(),
                                       [build](const auto& kept) { return kept.first == build; });
        if (same == newer.end())
            newer.append({build, &item});
        else if (same->second->description.trimmed().isEmpty())
            same->second = &item;
    }
    // Highest build first, so 102's notes come before 101's.
    std::stable_sort(newer.begin(), newer.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<ReleaseNotes> notes;
    for (const auto& [build, item] : newer)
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

// Acts only when the downloads key has never been written. A stored choice, on or off, is left
// alone.
void UpdaterCenter::enableAutomaticDownloadsIfUnset() {
    if (defaults_.contains(QString::fromLatin1(Updater::automaticDownloadsKey)))
        return;
    // Installing automatically means nothing without checking.
    updater_->setAutomaticallyDownloadsUpdates(true);
    updater_->setAutomaticallyChecksForUpdates(true);
}

// With a last check date the text is "checked " plus RelativeTime's short text, measured against
// now_ when one was given, else the current UTC time.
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

// A window is made only when none is held and a factory exists; without a factory show() does
// nothing. After quit resets window_, a later show() would build a fresh one.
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
