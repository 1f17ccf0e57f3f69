#pragma once

namespace vellaro {

class WindowAccess;
class WindowSystem;

// Window access over `windows`, with applications named by AppIdentity and
// their desktop entries from the catalog (both read once per process, on
// first use). The program makes one on Qt's connection for the main thread
// and one on a connection of its own for the walks on the worker thread.
WindowAccess desktopWindowAccessOn(WindowSystem& windows);

} // namespace vellaro
