#include "features/apps/InstalledAppsIndex.h"

#include "platform/apps/AppCatalog.h"
#include "platform/apps/Logging.h"
#include "platform/files/PathLanes.h"

#include <QCollator>
#include <QStandardPaths>
#include <algorithm>

namespace vellaro {

InstalledAppsIndex::InstalledAppsIndex(Scan scan)
    : scan_(std::move(scan)), context_(std::make_unique<QObject>()) {}

InstalledAppsIndex::~InstalledAppsIndex() = default;

std::vector<InstalledApp> InstalledAppsIndex::scanCatalog(const AppCatalog& catalog) {
    std::vector<InstalledApp> apps;
    for (DesktopEntry& entry : catalog.scan())
        apps.push_back({std::move(entry.id), std::move(entry.name), std::move(entry.path),
                        std::move(entry.icon)});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

void InstalledAppsIndex::apps(Receiver receiver) {
    if (apps_) {
        receiver(*apps_);
        return;
    }
    waiting_.push_back(std::move(receiver));
    if (scanning_)
        return;
    // The application folders may sit on a mount that stopped answering: the
    // scan goes to the lane of the person's own. A scan that is late may
    // still answer, and is kept then; meanwhile the next ask tries again.
    scanning_ = true;
    pathLanes().run(
        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation), context_.get(),
        scan_,
        [this](std::vector<InstalledApp> found) {
            scanning_ = false;
            apps_ = std::move(found);
            qCDebug(lcApps) << "Installed apps:" << apps_->size();
            // A receiver may ask again while the list is handed out.
            const std::vector<Receiver> receivers = std::exchange(waiting_, {});
            for (const Receiver& waiting : receivers)
                waiting(*apps_);
        },
        [this] {
            scanning_ = false;
            qCWarning(lcApps, "The application folders are not answering");
        });
}

} // namespace vellaro
