/*
 * Tracks whether any X client owns the tray manager selection and emits changed() only when that
 * flips. Without a display or XFIXES the constructor returns early, leaving present_ false and
 * nothing connected.
 */
#include "app/shell/StatusAreaWatcher.h"

#include "app/shell/Logging.h"
#include "platform/x11/X11SelectionWatcher.h"

namespace vellaro {

StatusAreaWatcher::StatusAreaWatcher(const QString& display, QObject* parent)
    : QObject(parent),
      watcher_(new X11SelectionWatcher(QByteArrayLiteral("_NET_SYSTEM_TRAY_S"),
                                       X11SelectionWatcher::Naming::perScreen, display, this)) {
    if (!watcher_->hasDisplay())
        return;
    if (!watcher_->isWatching()) {
        qCInfo(appLog) << "Cannot follow the status area: no XFIXES";
        return;
    }
    // Read directly, so a tray already running counts as present without waiting for an event.
    present_ = watcher_->currentOwner() != 0;
    connect(watcher_, &X11SelectionWatcher::ownerChanged, this, &StatusAreaWatcher::ownerChanged);
}

StatusAreaWatcher::~StatusAreaWatcher() = default;

void StatusAreaWatcher::ownerChanged() {
    // The event tells who owned it when it was sent; ask for now.
    const bool present = watcher_->currentOwner() != 0;
    // Events with no net change, such as one owner replacing another, emit nothing.
    if (present == present_)
        return;
    present_ = present;
    qCInfo(appLog) << (present ? "A status area appeared" : "The status area went away");
    Q_EMIT changed(present);
}

} // namespace vellaro
