/*
 * Describes a monitor layout as a string, so that equal arrangements give equal signatures.
 */
#include "features/workspaces/DisplaySignature.h"

#include <QStringList>

namespace vellaro {

QString displaySignature(const QList<Monitor>& monitors) {
    if (monitors.isEmpty())
        return {};
    // Each monitor is placed relative to the first: x from its left edge, y upward from its bottom
    // edge. For example, a first monitor at 1920x1080 at (0,0) and a 1280x1024 one at (1920,56)
    // give "1920x1080@0,0|1280x1024@1920,0".
    const QRect first = monitors.first().frame;
    const int firstBottom = first.y() + first.height();
    QStringList parts;
    for (const Monitor& monitor : monitors) {
        const QRect frame = monitor.frame;
        parts.append(QStringLiteral("%1x%2@%3,%4")
                         .arg(frame.width())
                         .arg(frame.height())
                         .arg(frame.x() - first.x())
                         .arg(firstBottom - (frame.y() + frame.height())));
    }
    // Monitors keep their given order, so the same screens listed in another order give another
    // signature.
    return parts.join(QLatin1Char('|'));
}

} // namespace vellaro
