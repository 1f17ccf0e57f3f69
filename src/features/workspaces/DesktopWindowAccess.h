#pragma once

namespace vellaro {

class SweepCatalog;
class WindowAccess;
class WindowSystem;

// Window access over `windows`, with applications named and their desktop
// entries found by what `catalog` knows. The program makes one on Qt's
// connection for the main thread and one on a connection of its own for
// the walks on the worker thread, both over one catalog.
WindowAccess desktopWindowAccessOn(WindowSystem& windows, const SweepCatalog& catalog);

} // namespace vellaro
