#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace vellaro {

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

    // Whether a tray manager owns the selection now.
    bool isPresent() const { return present_; }

Q_SIGNALS:
    void changed(bool present);

private:
    void readEvents();
    bool ownerPresent() const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t selection_ = 0;
    std::uint8_t xfixesEvent_ = 0;
    bool present_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vellaro
