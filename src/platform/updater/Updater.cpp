/*
 * Drives one update flow at a time through the Step states: a check fetches the feed into a memory
 * buffer and picks the newest applicable build, which is offered or downloaded, then verified and
 * staged on a worker thread and installed either at once with a relaunch or when the program
 * quits. Every new flow and every endFlow bump generation_, and driver replies made by once() or
 * capturing a generation act only while their flow and step still hold, so late or repeated
 * replies do nothing. The staging folder's file lock is held from download through staging and
 * around each install, so copies sharing the install take turns.
 */
#include "platform/updater/Updater.h"

#include "core/VersionComparator.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/FileLock.h"
#include "platform/time/AbandonablePool.h"
#include "platform/updater/Appcast.h"
#include "platform/updater/FreeSpace.h"
#include "platform/updater/HttpsTransfer.h"
#include "platform/updater/Logging.h"
#include "platform/updater/Relauncher.h"
#include "platform/updater/UpdateCandidates.h"
#include "platform/updater/UpdateInstaller.h"

#include <QCoreApplication>
#include <QtConcurrent>

namespace vellaro {

namespace {

// Turns one of the header's key name constants into a settings key.
QString key(const char* name) {
    return QString::fromLatin1(name);
}

const QString anotherCopyUpdating =
    QStringLiteral("Another copy of Vellaro is updating this install. Try again once it is done.");

} // namespace

// c_ is declared before staging_ and installed_, so both are built from the moved-in services; the
// watcher hands the worker's result to prepared() on the main thread.
Updater::Updater(Services services, QObject* parent)
    : QObject(parent), c_(std::move(services)),
      staging_(c_.install, c_.host.publicKey, c_.host.architecture), installed_(c_.install),
      appcastSink_(&appcast_) {
    connect(&preparation_, &QFutureWatcher<QString>::finished, this,
            [this] { prepared(preparation_.result()); });
}

// Waits for a running verify-and-stage so the worker has ended before the members go away.
Updater::~Updater() {
    c_.scheduler.cancel(checkTask_);
    stopTransfer();
    preparation_.waitForFinished();
}

bool Updater::start() {
    // Not an error: started_ stays false and startError_ keeps the reason, which checkForUpdates
    // later shows.
    if (!c_.install.canUpdate()) {
        // The normal state of a copy someone else updates: nothing failed.
        startError_ = c_.install.reason;
        qCInfo(lcUpdates).noquote()
            << QStringLiteral("Updates are off: %1 (%2 is neither an AppImage nor a versioned "
                              "install)")
                   .arg(startError_, c_.install.launcherPath);
        return false;
    }
    startError_ = c_.host.whyUnusable();
    if (!startError_.isEmpty()) {
        qCCritical(lcUpdates).noquote() << "Updater failed to start:" << startError_;
        return false;
    }
    started_ = true;
    // Another copy downloading or installing keeps its files; they are
    // cleared at a later start.
    if (const auto lock = FileLock::takeFolder(staging_.folder()))
        staging_.removeLeftovers();
    if (automaticallyChecksForUpdates())
        scheduleFirstCheck();
    return true;
}

bool Updater::automaticallyChecksForUpdates() const {
    // A setting never stored reads as on; only a stored false turns automatic checks off.
    const QVariant value = c_.defaults.value(key(automaticChecksKey));
    return !value.isValid() || c_.defaults.boolValue(key(automaticChecksKey));
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
    c_.defaults.setValue(key(automaticChecksKey), on);
    // Turning on plans a check only after start() and only when none is pending (checkTask_ is 0).
    if (!on) {
        c_.scheduler.cancel(checkTask_);
        checkTask_ = 0;
    } else if (started_ && checkTask_ == 0) {
        scheduleFirstCheck();
    }
}

bool Updater::automaticallyDownloadsUpdates() const {
    return c_.defaults.boolValue(key(automaticDownloadsKey));
}

void Updater::setAutomaticallyDownloadsUpdates(bool on) {
    c_.defaults.setValue(key(automaticDownloadsKey), on);
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    // Written as ISO text in UTC by appcastFetched; a missing or unparsable value gives no date.
    const QDateTime last =
        QDateTime::fromString(c_.defaults.value(key(lastCheckKey)).toString(), Qt::ISODate);
    return last.isValid() ? std::optional(last) : std::nullopt;
}

QDateTime Updater::now() const {
    return c_.now ? c_.now() : QDateTime::currentDateTimeUtc();
}

// The used flag is shared by every copy of the returned function, so the action runs at most once
// even if the driver copies it; it is skipped once the Updater is gone, a newer flow began, or the
// step moved on. The guard is tested before generation_ is read.
std::function<void()> Updater::once(Step step, std::function<void()> action) {
    auto used = std::make_shared<bool>(false);
    const quint64 generation = generation_;
    return [this, guard = QPointer<Updater>(this), used, generation, step,
            action = std::move(action)] {
        if (*used || !guard || generation_ != generation || step_ != step)
            return;
        *used = true;
        action();
    };
}

void Updater::checkForUpdates() {
    // Not started: the driver is shown a check and then the start error; dismissing only closes it
    // if no flow began meanwhile.
    if (!started_) {
        // Nothing can be checked; say why rather than showing nothing.
        visible_ = true;
        c_.driver.showUserInitiatedUpdateCheck([] {});
        c_.driver.showUpdaterError(startError_, [this, guard = QPointer<Updater>(this)] {
            if (guard && step_ == Step::idle)
                c_.driver.dismissUpdateInstallation();
        });
        return;
    }
    // An automatic check already under way becomes the person's: from now on its outcome,
    // including "none found", reaches the driver.
    if (step_ == Step::checking && !userInitiated_) {
        userInitiated_ = visible_ = true;
        c_.driver.showUserInitiatedUpdateCheck(once(Step::checking, [this] { cancel(); }));
        return;
    }
    // Any other busy step is brought forward instead of starting a second flow.
    if (step_ != Step::idle) {
        c_.driver.showUpdateInFocus();
        return;
    }
    beginCheck(true);
}

QNetworkAccessManager& Updater::network() {
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    return *network_;
}

void Updater::beginCheck(bool userInitiated) {
    // Bumped first so replies of the previous flow no longer act; the feed buffer is emptied and
    // reopened so the new feed is written from the start.
    ++generation_;
    step_ = Step::checking;
    userInitiated_ = visible_ = userInitiated;
    appcast_.clear();
    appcastSink_.close();
    appcastSink_.open(QIODevice::WriteOnly);
    // The feed is capped at Appcast::maximumSize bytes and checkDeadline.
    transfer_ = std::make_unique<HttpsTransfer>(
        network(), c_.scheduler, appcastSink_,
        HttpsTransfer::Limits{Appcast::maximumSize, checkDeadline}, c_.extraCaCertificates);
    if (c_.resolve)
        transfer_->setResolver(c_.resolve);
    connect(transfer_.get(), &HttpsTransfer::finished, this, &Updater::appcastFetched);
    transfer_->start(c_.host.appcastUrl);
    // Told last: the driver may cancel from inside the call.
    if (userInitiated)
        c_.driver.showUserInitiatedUpdateCheck(once(Step::checking, [this] { cancel(); }));
}

void Updater::appcastFetched(const QString& error) {
    // The transfer is dropped before anything else, whatever the outcome.
    stopTransfer();
    appcastSink_.close();
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    QString parseError;
    const QList<AppcastItem> items = Appcast::parse(appcast_, &parseError);
    if (!parseError.isEmpty()) {
        fail(parseError);
        return;
    }
    // Stored only after the feed parsed, so a failed check does not delay the next one
    // scheduleFirstCheck plans.
    c_.defaults.setValue(key(lastCheckKey), now().toUTC().toString(Qt::ISODate));
    if (c_.didFinishLoadingAppcast)
        c_.didFinishLoadingAppcast(items);
    const auto newest = newestOfOurs(items);
    // No newer build: an automatic check ends silently, a requested one waits in acknowledging
    // until the driver's reply ends the flow.
    if (!newest) {
        if (!userInitiated_) {
            qCInfo(lcUpdates) << "No update available";
            endFlow();
            return;
        }
        step_ = Step::acknowledging;
        c_.driver.showUpdateNotFound(once(Step::acknowledging, [this] { endFlow(); }));
        return;
    }
    // A defective newest item fails the flow rather than falling back to an older build.
    if (!newest->defect.isEmpty()) {
        fail(newest->defect);
        return;
    }
    offer(*newest, items);
}

// Keeps only items UpdateCandidates accepts and strictly newer than the running build, and picks
// the highest; of equal versions the first in feed order stays, since only a strictly greater one
// replaces it.
std::optional<AppcastItem> Updater::newestOfOurs(const QList<AppcastItem>& items) const {
    std::optional<AppcastItem> newest;
    for (const AppcastItem& item : items) {
        if (!UpdateCandidates::includes(item, c_.host, c_.install))
            continue;
        if (VersionComparator::compare(item.buildVersion, c_.host.buildVersion) <= 0)
            continue;
        if (!newest || VersionComparator::compare(item.buildVersion, newest->buildVersion) > 0)
            newest = item;
    }
    return newest;
}

bool Updater::installHolds(const QString& build) const {
    // False when no other copy installed since start; otherwise true when the launched build is at
    // least `build`, e.g. launched 120 against 118.
    if (!installed_.movedOn())
        return false;
    const std::optional<QString> launched = installed_.launchedBuild();
    return launched && VersionComparator::compare(*launched, build) >= 0;
}

void Updater::offer(const AppcastItem& newest, const QList<AppcastItem>& items) {
    item_ = newest;
    // Another copy installed an update since this one started: restarting
    // into it is all that is left to do, and what is offered is what it
    // installed. A newer build of the feed is an update of its own.
    const bool restartOnly = installHolds(newest.buildVersion);
    // What is offered becomes the launched build: its feed item when listed, else a bare item with
    // only its build and display text.
    if (restartOnly) {
        const QString launched = *installed_.launchedBuild();
        const auto listed = std::find_if(items.begin(), items.end(), [&](const AppcastItem& it) {
            return it.buildVersion == launched;
        });
        if (listed != items.end()) {
            item_ = *listed;
        } else {
            item_ = AppcastItem();
            item_.buildVersion = launched;
            item_.displayVersion = QStringLiteral("build %1").arg(launched);
        }
    }
    const AppcastItem& item = item_;
    // A restart-only offer counts as staged: nothing needs downloading.
    const bool staged = restartOnly || staging_.isStaged(item);
    // Automatic flow with automatic downloads: download silently, or if already staged, keep it
    // for the quit and end without showing anything.
    if (!userInitiated_ && automaticallyDownloadsUpdates()) {
        if (!staged) {
            download();
            return;
        }
        waitingForQuit_ = item;
        endFlow();
        return;
    }
    step_ = Step::offering;
    visible_ = true;
    // `staged` is fixed at offer time; installing then goes straight to installNow, which checks
    // the staged copy again.
    c_.driver.showUpdateFound(
        item, staged ? UpdateStage::downloaded : UpdateStage::notDownloaded,
        // Every choice moves the flow on, so a second call finds another step.
        [this, guard = QPointer<Updater>(this), staged,
         generation = generation_](UpdateChoice choice) {
            if (!guard || generation_ != generation || step_ != Step::offering)
                return;
            if (choice != UpdateChoice::install)
                endFlow();
            else if (staged)
                installNow();
            else
                download();
        });
}

void Updater::download() {
    step_ = Step::downloading;
    // Held until the download is staged: another copy downloading the same
    // build writes the same files.
    lock_ = FileLock::takeFolder(staging_.folder());
    if (!lock_) {
        fail(anotherCopyUpdating);
        return;
    }
    const qint64 room =
        c_.freeSpace ? c_.freeSpace(staging_.folder()) : FreeSpace::of(staging_.folder());
    // Checked before writing, e.g. an announced length of 80 MB with 50 MB free fails at once.
    if (room < item_.length) {
        fail(FreeSpace::notEnough(item_.length));
        return;
    }
    const QString path = staging_.downloadPath(item_.buildVersion);
    // The old download goes first: NewOnly refuses a file that already exists.
    QFile::remove(path);
    downloadFile_.setFileName(path);
    // Unbuffered, so a failed write is told at once with the system's reason.
    if (!downloadFile_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("The update could not be saved: %1").arg(downloadFile_.errorString()));
        return;
    }
    // Capped at the announced length; the feed's address is given as the chain start.
    transfer_ = std::make_unique<HttpsTransfer>(
        network(), c_.scheduler, downloadFile_,
        HttpsTransfer::Limits{item_.length, downloadDeadline}, c_.extraCaCertificates);
    if (c_.resolve)
        transfer_->setResolver(c_.resolve);
    connect(transfer_.get(), &HttpsTransfer::received, this, [this](qint64 bytes) {
        if (visible_)
            c_.driver.showDownloadDidReceiveDataOfLength(quint64(bytes));
    });
    connect(transfer_.get(), &HttpsTransfer::finished, this, &Updater::downloaded);
    transfer_->start(item_.url, c_.host.appcastUrl);
    // An automatic download shows nothing.
    if (!visible_)
        return;
    // The driver may cancel from inside the call.
    const quint64 generation = generation_;
    c_.driver.showDownloadInitiated(once(Step::downloading, [this] { cancel(); }));
    // If the driver cancelled inside showDownloadInitiated, endFlow bumped the generation and the
    // expected length is not told.
    if (generation_ == generation)
        c_.driver.showDownloadDidReceiveExpectedContentLength(quint64(item_.length));
}

void Updater::downloaded(const QString& error) {
    stopTransfer();
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    // Flushed before closing so a last failed write is reported instead of lost in close().
    if (!downloadFile_.flush()) {
        fail(QStringLiteral("The update could not be saved: %1").arg(downloadFile_.errorString()));
        return;
    }
    downloadFile_.close();
    step_ = Step::preparing;
    if (visible_)
        c_.driver.showDownloadDidStartExtractingUpdate();
    // The worker gets copies of staging_ and item_ and so reads no Updater member; progress is
    // posted to the main thread and dropped once the flow moved on.
    const quint64 generation = generation_;
    const auto progress = [this, generation](double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, fraction] {
                if (visible_ && generation_ == generation && step_ == Step::preparing)
                    c_.driver.showExtractionReceivedProgress(fraction);
            },
            Qt::QueuedConnection);
    };
    // Not on Qt's pool, which quitting joins: a long unpacking must not hold quit.
    preparation_.setFuture(
        QtConcurrent::run(&abandonablePool(), [staging = staging_, item = item_, progress] {
            return staging.verifyAndStage(item, progress);
        }));
}

void Updater::prepared(const QString& error) {
    // Released whatever the step: endFlow left it held while the worker ran. A result arriving
    // after the flow left preparing is ignored.
    lock_.reset();
    if (step_ != Step::preparing)
        return;
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    // A download nobody was shown waits for the quit.
    if (!visible_) {
        waitingForQuit_ = item_;
        qCInfo(lcUpdates).noquote() << "Vellaro" << item_.displayVersion
                                    << "was downloaded; it installs when Vellaro quits";
        endFlow();
        return;
    }
    step_ = Step::readyToInstall;
    c_.driver.showReadyToInstallAndRelaunch(
        [this, guard = QPointer<Updater>(this), generation = generation_](UpdateChoice choice) {
            if (!guard || generation_ != generation || step_ != Step::readyToInstall)
                return;
            if (choice == UpdateChoice::install) {
                installNow();
                return;
            }
            // Declining keeps the staged update for installing at quit.
            waitingForQuit_ = item_;
            endFlow();
        });
}

void Updater::installNow() {
    step_ = Step::installing;
    c_.driver.showInstallingUpdate();
    // Held until installNow returns, covering both the installHolds check and the install.
    const auto lock = FileLock::takeFolder(staging_.folder());
    if (!lock) {
        fail(anotherCopyUpdating);
        return;
    }
    // Another copy already installed this build or a newer one: only the relaunch remains.
    if (installHolds(item_.buildVersion)) {
        waitingForQuit_.reset();
        qCInfo(lcUpdates).noquote()
            << "Another copy of Vellaro updated this install; relaunching into it";
    } else {
        const QString error = install(item_);
        // Installed, or refused and removed: nothing is left for the quit.
        waitingForQuit_.reset();
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
        qCInfo(lcUpdates).noquote()
            << "Installed Vellaro" << item_.displayVersion << "; relaunching";
    }
    // endFlow runs before quitting so the driver is dismissed first.
    const bool relaunched = c_.relaunch ? c_.relaunch(c_.install.launcherPath)
                                        : Relauncher::start(c_.install.launcherPath,
                                                            QCoreApplication::applicationPid());
    c_.driver.showUpdateInstalledAndRelaunched(relaunched, [] {});
    endFlow();
    if (c_.quit)
        c_.quit();
    else
        QCoreApplication::quit();
}

void Updater::installOnQuit() {
    // Nothing kept for the quit, or installNow is already installing.
    if (!waitingForQuit_ || step_ == Step::installing)
        return;
    // Cleared before trying, so it is attempted once even when the lock cannot be had.
    const AppcastItem item = *std::exchange(waitingForQuit_, std::nullopt);
    const auto lock = FileLock::takeFolder(staging_.folder());
    if (!lock) {
        qCWarning(lcUpdates).noquote()
            << "Installing on quit is left for a later run: another copy of Vellaro is "
               "updating this install";
        return;
    }
    if (installHolds(item.buildVersion)) {
        qCInfo(lcUpdates).noquote()
            << "Another copy of Vellaro updated this install; the new version starts next time";
        return;
    }
    const QString error = install(item);
    if (error.isEmpty())
        qCInfo(lcUpdates).noquote() << "Installed Vellaro" << item.displayVersion << "on quit";
    else
        qCWarning(lcUpdates).noquote() << "Installing on quit failed:" << error;
}

QString Updater::install(const AppcastItem& item) {
    // Checked again right before it counts: the staged copy lay on disk since.
    // Taken by the caller: the lock must cover the check of what `current`
    // names as well.
    QString error = staging_.verifyStaged(item);
    bool lasting = false;
    // Installs only a staged copy that passed verifyStaged, which removes a copy that failed.
    if (error.isEmpty())
        error = UpdateInstaller::install(c_.install, staging_.stagedPath(item.buildVersion),
                                         item.buildVersion, &lasting);
    // On success every staged copy and kept package goes; a lasting failure removes this build's;
    // any other failure keeps it for another try.
    if (error.isEmpty())
        staging_.removeStagedExcept(QString());
    // Kept, it would be offered as ready at every check and fail the same way.
    else if (lasting)
        staging_.removeStaged(item.buildVersion);
    return error;
}

void Updater::cancel() {
    // Only a check or a download can be cancelled; other steps ignore it.
    if (step_ != Step::checking && step_ != Step::downloading)
        return;
    endFlow();
}

void Updater::fail(const QString& error) {
    const bool wasDownloading = step_ == Step::downloading;
    stopTransfer();
    // The partial download is removed only when this flow held the lock; without it the file may
    // be another copy's.
    if (wasDownloading && lock_)
        staging_.removeDownload(item_.buildVersion);
    lock_.reset();
    // Nobody was shown the flow: the error is logged and the flow ends.
    if (!visible_) {
        qCWarning(lcUpdates).noquote() << "Update check failed:" << error;
        endFlow();
        return;
    }
    step_ = Step::acknowledging;
    c_.driver.showUpdaterError(error, once(Step::acknowledging, [this] { endFlow(); }));
}

void Updater::endFlow() {
    const bool wasDownloading = step_ == Step::downloading;
    stopTransfer();
    if (wasDownloading && lock_)
        staging_.removeDownload(item_.buildVersion);
    // Staging on the worker still needs it; prepared() lets it go.
    if (!preparation_.isRunning())
        lock_.reset();
    step_ = Step::idle;
    ++generation_;
    // Dismissed only if the driver was shown this flow.
    if (std::exchange(visible_, false))
        c_.driver.dismissUpdateInstallation();
}

void Updater::stopTransfer() {
    if (transfer_) {
        transfer_->abort();
        // Deleted later, not now: the finished handler calling this runs inside the transfer's own
        // signal.
        transfer_.release()->deleteLater();
    }
    if (downloadFile_.isOpen())
        downloadFile_.close();
}

void Updater::scheduleCheck(Scheduler::Duration delay) {
    // The earlier pending check is cancelled so at most one stays planned.
    c_.scheduler.cancel(checkTask_);
    checkTask_ = c_.scheduler.schedule(delay, [this] { scheduledCheck(); });
}

void Updater::scheduleFirstCheck() {
    // E.g. last check 20 h ago: 20 h < 24 h, so the delay is max(60 s, 4 h) = 4 h; a last check in
    // the future or over 24 h old gives 60 s.
    Scheduler::Duration delay = firstCheckDelay;
    if (const auto last = lastUpdateCheckDate()) {
        const auto since = std::chrono::milliseconds(last->msecsTo(now()));
        if (since >= std::chrono::milliseconds(0) && since < checkInterval)
            delay = std::max<Scheduler::Duration>(firstCheckDelay, checkInterval - since);
    }
    scheduleCheck(delay);
}

void Updater::scheduledCheck() {
    // Rescheduled before checking, so checks go on even when this one is skipped because a flow is
    // busy or an update waits for the quit.
    checkTask_ = 0;
    if (!automaticallyChecksForUpdates())
        return;
    scheduleCheck(checkInterval);
    if (step_ == Step::idle && !waitingForQuit_)
        beginCheck(false);
}

} // namespace vellaro
