#pragma once

#include <QObject>
#include <QString>

namespace vellaro {

class X11SelectionWatcher;

// Follows the desktop's status area (the XEmbed tray's manager selection
// _NET_SYSTEM_TRAY_S<screen>) on a connection of its own: a panel started
// or stopped while Vellaro runs changes whether its status item is seen.
class StatusAreaWatcher : public QObject {
    Q_OBJECT
public:
    // Connects to `display` (DISPLAY when empty); without X it never reports.
    explicit StatusAreaWatcher(const QString& display = QString(), QObject* parent = nullptr);
    ~StatusAreaWatcher() override;
    StatusAreaWatcher(const StatusAreaWatcher&) = delete;
    StatusAreaWatcher& operator=(const StatusAreaWatcher&) = delete;

Q_SIGNALS:
    void changed(bool present);

private:
    friend struct StatusAreaWatcherTestAccess;

    // Whether a tray manager owns the selection now.
    bool isPresent() const { return present_; }

    void ownerChanged();

    X11SelectionWatcher* watcher_ = nullptr;
    bool present_ = false;
};

} // namespace vellaro
