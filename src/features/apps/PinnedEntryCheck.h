#pragma once

#include "features/apps/PinnedApp.h"
#include "platform/apps/DesktopEntry.h"

#include <QObject>
#include <functional>
#include <optional>

namespace vellaro {

class AppCatalog;
class AppCatalogLookups;
class PathLanes;

// Reads the desktop entry a pin launches: the file at the pin's stored path
// when it is one, else the installed entry of its ID; none when neither.
// `answer` runs while `context` lives, on the main thread.
using PinnedEntryCheck =
    std::function<void(const PinnedApp& pin, QObject* context,
                       std::function<void(std::optional<DesktopEntry>)> answer)>;

// Off the main thread: the file on the lane of its mount, the ID through
// the catalog's look-ups; the answer comes later. A pin whose file does not
// answer is never answered by the file's lane: its last entry stands.
PinnedEntryCheck pinnedEntryCheckOnLanes(PathLanes& lanes, AppCatalogLookups& lookups);
// Right away, on the calling thread: for tests and folders of their own.
PinnedEntryCheck immediatePinnedEntryCheck(const AppCatalog& catalog);

} // namespace vellaro
