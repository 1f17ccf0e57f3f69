/*
 * Builds the catalog refresh used before a sweep. It runs SweepCatalog::refresh through the given
 * lookups, logs the folders that did not answer and passes them to `tell`, then always hands the
 * list on to `ready`.
 */
#include "features/workspaces/CatalogRefresh.h"

#include "features/workspaces/Logging.h"
#include "features/workspaces/SweepCatalog.h"

#include <QPointer>

namespace vellaro {

CatalogRefresh sweepCatalogRefresh(SweepCatalog& catalog, AppCatalogLookups& lookups,
                                   QObject* context, std::function<void(const QString&)> tell) {
    // The catalog and lookups are captured by reference, so they must outlive every call of the
    // returned function.
    return [&catalog, &lookups, context = QPointer<QObject>(context),
            tell = std::move(tell)](std::function<void(const QStringList&)> ready) {
        catalog.refresh(
            lookups, context, [tell, ready = std::move(ready)](const QStringList& notAnswering) {
                if (!notAnswering.isEmpty()) {
                    const QString told =
                        QStringLiteral("%1 is not answering: the windows were read without the "
                                       "applications listed there")
                            .arg(notAnswering.join(QStringLiteral(", ")));
                    qCWarning(lcWorkspaces).noquote() << told;
                    // `tell` may be empty; the warning is still logged.
                    if (tell)
                        tell(told);
                }
                // `ready` runs on every answer, with an empty list when all folders answered.
                ready(notAnswering);
            });
    };
}

} // namespace vellaro
