#pragma once

#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace vellaro {

// Tells when a selection changes hands, from the X server's XFixes selection
// events on a connection of its own, read when they arrive: nothing wakes
// while the selection stays put. Main thread.
class X11SelectionWatcher final : public QObject {
    Q_OBJECT
public:
    enum class Naming { exact, perScreen }; // perScreen: the screen's number follows `name`

    // Connects to `display` (DISPLAY when empty).
    explicit X11SelectionWatcher(const QByteArray& name, Naming naming = Naming::exact,
                                 const QString& display = QString(), QObject* parent = nullptr);
    ~X11SelectionWatcher() override;

    bool hasDisplay() const { return connection_.isValid(); }
    // False without an X display or without XFixes on its server.
    bool isWatching() const { return notifier_ != nullptr; }
    // The selection's owner now (a round trip), 0 when nobody holds it.
    std::uint32_t currentOwner() const;

Q_SIGNALS:
    // A client took the selection (`owner` its window) or its owner went
    // (`owner` 0), as it stood when the server sent the event.
    void ownerChanged(std::uint32_t owner);
    // The connection broke: nothing more is reported.
    void connectionLost();

private:
    void readEvents();

    X11Connection connection_;
    std::uint32_t selection_ = 0;
    std::uint8_t firstEvent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vellaro
