/*
 * Runs AppCatalog scans and finds asynchronously, each folder's work on its own PathLanes lane,
 * with a Scheduler bound so that a slow folder does not hold up the answer. Per-folder state
 * counts look-ups in flight and marks a folder stuck when one outlives the bound; while it is
 * stuck and still busy, new requests skip it and report it as not answering. Scans share one
 * in-flight listing per folder through its waiting list and fall back to the folder's last
 * listing; finds walk the folders in order, moving on after a timeout or a folder without the
 * file. Answers are dropped once the caller's context object is gone.
 */
#include "platform/apps/AppCatalogLookups.h"

#include "platform/apps/Logging.h"
#include "platform/files/PathLanes.h"

#include <QPointer>

namespace vellaro {

struct AppCatalogLookups::Folder {
    int inFlight = 0;     // look-ups sent to its lane and not answered yet
    bool stuck = false;   // one outlived the bound, or the lane said so; any answer clears it
    bool listing = false; // a listing is among them
    std::optional<AppCatalog::FolderListing> last;
    // The scans waiting for the listing in flight: its listing, or none
    // when the lane does not answer.
    std::vector<std::function<void(const std::optional<AppCatalog::FolderListing>&)>> waiting;
};

// Shared by the folder callbacks and the bound of one scan(); done makes finishScan answer once,
// whichever of them comes last or first.
struct AppCatalogLookups::ScanRequest {
    QPointer<QObject> context;
    std::function<void(Scan)> answer;
    std::vector<std::optional<AppCatalog::FolderListing>> listings; // this time, by folder
    qsizetype remaining = 0;
    Scheduler::TaskId timer = 0;
    bool done = false;
};

// step lets an answer or bound of an earlier folder see that it is stale.
struct AppCatalogLookups::FindRequest {
    QString id;
    QPointer<QObject> context;
    std::function<void(Found)> answer;
    QStringList notAnswering;
    qsizetype step = -1; // the folder waited on
    Scheduler::TaskId timer = 0;
    bool done = false;
};

// folders_ is fixed here; requests identify folders by their index into it.
AppCatalogLookups::AppCatalogLookups(AppCatalog catalog, PathLanes& lanes, Scheduler& scheduler,
                                     Scheduler::Duration bound)
    : catalog_(std::move(catalog)), folders_(catalog_.applicationFolders()), lanes_(lanes),
      scheduler_(scheduler), bound_(bound), alive_(std::make_unique<QObject>()) {}

// Clearing waiting also drops the scan callbacks' hold on their ScanRequests.
AppCatalogLookups::~AppCatalogLookups() {
    // Bounds still waiting would call into this.
    for (const std::shared_ptr<Folder>& folder : std::as_const(state_))
        folder->waiting.clear();
    for (Scheduler::TaskId timer : std::as_const(timers_))
        scheduler_.cancel(timer);
}

// Creates a folder's state on first use; it sits behind a shared_ptr, so the returned reference
// does not move when other folders are added.
AppCatalogLookups::Folder& AppCatalogLookups::folder(const QString& path) {
    std::shared_ptr<Folder>& folder = state_[path];
    if (!folder)
        folder = std::make_shared<Folder>();
    return *folder;
}

void AppCatalogLookups::markStuck(const QString& path) {
    Folder& state = folder(path);
    if (!state.stuck)
        qCWarning(lcApps).noquote() << QStringLiteral("%1 is not answering").arg(path);
    state.stuck = true;
}

bool AppCatalogLookups::answers(const QString& path) {
    const Folder& state = folder(path);
    // A folder is refused only while stuck and still busy: stuck with inFlight 1 gives false,
    // stuck with inFlight 0 gives true, so it is tried again once its look-ups drain.
    return !(state.stuck && state.inFlight > 0);
}

// Queued on alive_, the call runs on a later event-loop turn, never inside the caller, and is
// skipped if context has been destroyed by then.
void AppCatalogLookups::later(QObject* context, std::function<void()> call) {
    QMetaObject::invokeMethod(
        alive_.get(),
        [context = QPointer<QObject>(context), call = std::move(call)] {
            if (context)
                call();
        },
        Qt::QueuedConnection);
}

Scheduler::TaskId AppCatalogLookups::afterBound(std::function<void()> call) {
    // Shared with the lambda because the id is known only after schedule() returns; the lambda
    // uses it to remove itself from timers_ when it fires.
    auto id = std::make_shared<Scheduler::TaskId>(0);
    *id = scheduler_.schedule(bound_, [this, id, call = std::move(call)] {
        timers_.remove(*id);
        call();
    });
    timers_.insert(*id);
    return *id;
}

void AppCatalogLookups::cancelBound(Scheduler::TaskId& timer) {
    // Zero means no bound is pending, so a second cancel does nothing.
    if (!timer)
        return;
    scheduler_.cancel(timer);
    timers_.remove(timer);
    timer = 0;
}

// Scans ---------------------------------------------------------------------

void AppCatalogLookups::scan(QObject* context, std::function<void(Scan)> answer) {
    auto request = std::make_shared<ScanRequest>();
    request->context = context;
    request->answer = std::move(answer);
    request->listings.resize(std::size_t(folders_.size()));
    for (qsizetype index = 0; index < folders_.size(); ++index) {
        const QString& path = folders_[index];
        // A refused folder gets no callback; its slot stays empty and finishScan reports it.
        if (!answers(path))
            continue;
        ++request->remaining;
        Folder& state = folder(path);
        state.waiting.push_back(
            [this, request, index](const std::optional<AppCatalog::FolderListing>& listing) {
                if (request->done)
                    return;
                request->listings[std::size_t(index)] = listing;
                if (--request->remaining == 0)
                    finishScan(request);
            });
        // At most one listing per folder is in flight; later scans join its waiting list.
        if (!state.listing)
            listFolder(path);
    }
    // Every folder refused: finish on a later turn from last listings only, so the answer never
    // arrives inside scan().
    if (request->remaining == 0) {
        later(alive_.get(), [this, request] { finishScan(request); });
        return;
    }
    // After the bound, folders still without a listing are marked stuck and the scan finishes with
    // what it has; their later callbacks see done and return.
    request->timer = afterBound([this, request] {
        request->timer = 0;
        for (qsizetype index = 0; index < folders_.size(); ++index)
            if (!request->listings[std::size_t(index)])
                markStuck(folders_[index]);
        finishScan(request);
    });
}

void AppCatalogLookups::listFolder(const QString& path) {
    Folder& state = folder(path);
    state.listing = true;
    ++state.inFlight;
    // The catalog is copied into the task, so the listing does not touch this; the third callback,
    // for no answer, passes nullopt.
    lanes_.run(
        path, alive_.get(), [catalog = catalog_, path] { return catalog.listFolder(path); },
        [this, path](AppCatalog::FolderListing listing) { folderListed(path, std::move(listing)); },
        [this, path] { folderListed(path, std::nullopt); });
}

void AppCatalogLookups::folderListed(const QString& path,
                                     std::optional<AppCatalog::FolderListing> listing) {
    Folder& state = folder(path);
    state.listing = false;
    --state.inFlight;
    // Any answer clears stuck, no answer sets it.
    state.stuck = !listing;
    if (listing)
        state.last = listing;
    // Moved out before the calls, since a callback may finish a scan whose answer starts a new
    // scan that adds to this folder's waiting list.
    const auto waiting = std::move(state.waiting);
    state.waiting.clear();
    for (const auto& scan : waiting)
        scan(listing);
}

void AppCatalogLookups::finishScan(const std::shared_ptr<ScanRequest>& request) {
    if (request->done)
        return;
    request->done = true;
    // Cancels the bound when the listings came first; a bound that fired has already zeroed timer.
    cancelBound(request->timer);
    Scan result;
    std::vector<AppCatalog::FolderListing> listings;
    for (qsizetype index = 0; index < folders_.size(); ++index) {
        const std::optional<AppCatalog::FolderListing>& listing =
            request->listings[std::size_t(index)];
        if (listing) {
            listings.push_back(*listing);
            continue;
        }
        result.notAnswering.append(folders_[index]);
        // What it said before stands for it meanwhile.
        if (const auto& last = folder(folders_[index]).last)
            listings.push_back(*last);
    }
    // merged() lets the first folder decide each ID, so a stale listing still masks later folders.
    result.shown = AppCatalog::merged(listings);
    if (request->context)
        request->answer(std::move(result));
}

// Finds ---------------------------------------------------------------------

void AppCatalogLookups::find(const QString& id, QObject* context,
                             std::function<void(Found)> answer) {
    auto request = std::make_shared<FindRequest>();
    request->id = id;
    request->context = context;
    request->answer = std::move(answer);
    findFrom(request, 0);
}

void AppCatalogLookups::findFrom(const std::shared_ptr<FindRequest>& request, qsizetype index) {
    // Refused folders are skipped and recorded as not answering.
    for (; index < folders_.size() && !answers(folders_[index]); ++index)
        request->notAnswering.append(folders_[index]);
    // No folder left: the not-found answer goes out on a later turn.
    if (index == folders_.size()) {
        request->done = true;
        later(alive_.get(), [request] {
            if (request->context)
                request->answer(Found{std::nullopt, request->notAnswering});
        });
        return;
    }
    request->step = index;
    const QString path = folders_[index];
    ++folder(path).inFlight;
    lanes_.run(
        path, alive_.get(),
        [catalog = catalog_, path, id = request->id] { return catalog.findInFolder(path, id); },
        [this, request, index](AppCatalog::FolderAnswer answer) {
            stepAnswered(request, index, std::move(answer));
        },
        [this, request, index] { stepAnswered(request, index, std::nullopt); });
    // A folder silent past the bound is marked stuck and the search moves to the next one; its
    // late answer is then ignored.
    request->timer = afterBound([this, request, index] {
        request->timer = 0;
        if (request->done || request->step != index)
            return;
        markStuck(folders_[index]);
        request->notAnswering.append(folders_[index]);
        findFrom(request, index + 1);
    });
}

void AppCatalogLookups::stepAnswered(const std::shared_ptr<FindRequest>& request, qsizetype index,
                                     std::optional<AppCatalog::FolderAnswer> answer) {
    Folder& state = folder(folders_[index]);
    // inFlight and stuck are updated even for a late answer, so the folder counts as answering
    // again.
    --state.inFlight;
    state.stuck = !answer;
    // A late answer: the request went on without this folder.
    if (request->done || request->step != index)
        return;
    cancelBound(request->timer);
    if (!answer) {
        request->notAnswering.append(folders_[index]);
        findFrom(request, index + 1);
        return;
    }
    // This folder has no file of the ID: try the next.
    if (!answer->has_value()) {
        findFrom(request, index + 1);
        return;
    }
    // Found, or masked with an empty entry: either ends the search.
    request->done = true;
    if (request->context)
        request->answer(Found{std::move(**answer), request->notAnswering});
}

} // namespace vellaro
