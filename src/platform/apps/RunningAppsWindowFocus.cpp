/*
 * Adapts X11RunningApps to the WindowFocus interface by forwarding each call.
 */
#include "platform/apps/RunningAppsWindowFocus.h"

#include "platform/apps/X11RunningApps.h"

namespace vellaro {

WindowFocus::WindowId RunningAppsWindowFocus::activeWindow() {
    return apps_.activeWindow();
}

bool RunningAppsWindowFocus::exists(WindowId window) {
    // 0 means no window and is refused before the lookup; only listed client windows exist.
    return window != 0 && apps_.hasWindow(window);
}

void RunningAppsWindowFocus::activate(WindowId window) {
    apps_.activateWindow(window);
}

} // namespace vellaro
