/*
 * Picks the usable area of the monitor the user is working on, trying the active window's monitor
 * first, then the one under the pointer, then the first monitor.
 */
#include "features/workspaces/MainMonitor.h"

#include "features/workspaces/WindowTargets.h"
#include "platform/windows/WindowSystem.h"

namespace vellaro {

QRect mainMonitorVisibleFrame(WindowSystem& windows) {
    const QList<Monitor> monitors = windows.monitors();
    if (monitors.isEmpty())
        return {};
    // No active window, an unreadable frame or no monitor index for that frame each fall through
    // to the pointer check.
    if (const WindowId active = windows.activeWindow())
        if (const std::optional<QRect> frame = windows.frame(active))
            if (const std::optional<qsizetype> index =
                    monitorIndexFor(*frame, monitors, std::nullopt))
                return monitors[*index].visibleFrame;
    // A pointer that is not reported, or lies on no monitor's full frame, leaves the first
    // monitor.
    if (const std::optional<QPoint> pointer = windows.pointerPosition())
        for (const Monitor& monitor : monitors)
            if (monitor.frame.contains(*pointer))
                return monitor.visibleFrame;
    return monitors.first().visibleFrame;
}

} // namespace vellaro
