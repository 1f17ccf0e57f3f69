#pragma once

#include "platform/apps/AppCatalog.h"
#include "platform/time/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellaro {

class PathLanes;

// The catalog read off the main thread: each applications folder on the
// lane of the mount that holds it, the answer later on the main thread. A
// folder that has not answered within the bound holds only its own part:
// the answer comes with what the other folders say (and what that folder
// said last time, if ever), naming it among those not answering; until it
// answers again, later look-ups do not wait for it. Main thread.
class AppCatalogLookups {
public:
    struct Scan {
        std::vector<DesktopEntry> shown; // as AppCatalog::scan()
        QStringList notAnswering;        // applications folders that did not answer
    };
    struct Found {
        std::optional<DesktopEntry> entry; // as AppCatalog::find()
        QStringList notAnswering;          // folders asked before the answer that did not answer
    };

    static constexpr Scheduler::Duration defaultBound = std::chrono::seconds(2);

    AppCatalogLookups(AppCatalog catalog, PathLanes& lanes, Scheduler& scheduler,
                      Scheduler::Duration bound = defaultBound);
    ~AppCatalogLookups();
    AppCatalogLookups(const AppCatalogLookups&) = delete;
    AppCatalogLookups& operator=(const AppCatalogLookups&) = delete;

    const AppCatalog& catalog() const { return catalog_; }

    // Every shown application; `answer` runs once, later, while `context` lives.
    void scan(QObject* context, std::function<void(Scan)> answer);
    // The entry of one desktop ID; `answer` runs once, later, while `context` lives.
    void find(const QString& id, QObject* context, std::function<void(Found)> answer);

private:
    struct Folder;
    struct ScanRequest;
    struct FindRequest;

    Folder& folder(const QString& path);
    // Whether a look-up in `path` is worth waiting for now.
    bool answers(const QString& path);
    void markStuck(const QString& path);
    void listFolder(const QString& path);
    void folderListed(const QString& path, std::optional<AppCatalog::FolderListing> listing);
    void finishScan(const std::shared_ptr<ScanRequest>& request);
    void findFrom(const std::shared_ptr<FindRequest>& request, qsizetype index);
    void stepAnswered(const std::shared_ptr<FindRequest>& request, qsizetype index,
                      std::optional<AppCatalog::FolderAnswer> answer);
    void later(QObject* context, std::function<void()> call);
    Scheduler::TaskId afterBound(std::function<void()> call);
    void cancelBound(Scheduler::TaskId& timer);

    const AppCatalog catalog_;
    const QStringList folders_;
    PathLanes& lanes_;
    Scheduler& scheduler_;
    const Scheduler::Duration bound_;
    QHash<QString, std::shared_ptr<Folder>> state_;
    QSet<Scheduler::TaskId> timers_;
    // Answers from the lanes come back only while this lives.
    std::unique_ptr<QObject> alive_;
};

} // namespace vellaro
