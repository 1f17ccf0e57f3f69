/*
 * Provides two ways to build a PinnedEntryCheck. The lane version reads the pin's stored file off
 * the main thread and falls back to a look-up by ID. The immediate version does both on the
 * calling thread.
 */
#include "features/apps/PinnedEntryCheck.h"

#include "platform/apps/AppCatalogLookups.h"
#include "platform/files/PathLanes.h"

#include <QFileInfo>
#include <QPointer>

namespace vellaro {

namespace {

std::optional<DesktopEntry> entryAtPath(const QString& path, const AppCatalog& catalog) {
    // Only a regular file is read; an empty path, a missing file or a folder gives none without
    // touching the catalog.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return catalog.readFile(path);
}

} // namespace

PinnedEntryCheck pinnedEntryCheckOnLanes(PathLanes& lanes, AppCatalogLookups& lookups) {
    return [&lanes, &lookups](const PinnedApp& pin, QObject* context,
                              std::function<void(std::optional<DesktopEntry>)> answer) {
        // Answers with the entry from the path when there is one. Otherwise it looks up the ID,
        // but only while the context still lives, which the QPointer tracks.
        auto byId = [&lookups, id = pin.bundleID, context = QPointer<QObject>(context),
                     answer](std::optional<DesktopEntry> atPath) {
            if (atPath) {
                answer(std::move(atPath));
                return;
            }
            if (!context)
                return;
            lookups.find(id, context, [answer](AppCatalogLookups::Found found) {
                answer(std::move(found.entry));
            });
        };
        // Without a stored path, the lane is skipped and the ID is looked up at once.
        if (pin.path.isEmpty()) {
            byId(std::nullopt);
            return;
        }
        // The task reads with its own copy of the catalog. When the lane gives up on the file, the
        // pin is looked up by ID as if it had no file.
        lanes.run(
            pin.path, context,
            [path = pin.path, catalog = lookups.catalog()] { return entryAtPath(path, catalog); },
            byId, [byId] { byId(std::nullopt); });
    };
}

PinnedEntryCheck immediatePinnedEntryCheck(const AppCatalog& catalog) {
    return [catalog](const PinnedApp& pin, QObject*,
                     std::function<void(std::optional<DesktopEntry>)> answer) {
        std::optional<DesktopEntry> entry = entryAtPath(pin.path, catalog);
        // The ID is looked up only when the stored path gave nothing.
        answer(entry ? std::move(entry) : catalog.find(pin.bundleID));
    };
}

} // namespace vellaro
