#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace vellaro {

class X11AtomTable;
class X11Extensions;

// An X connection with the root window of its default screen: Qt's own,
// borrowed (main thread), or one of our own, closed with this object (worker
// threads, and tools that run before any Qt application). Its atoms and its
// server's extensions are asked once, in one batch, when it opens (for Qt's,
// when first borrowed); every borrower of Qt's shares them.
class X11Connection {
public:
    // Qt's connection; invalid when Qt runs without X (offscreen, Wayland).
    static X11Connection qt();
    // A new connection to `display` (empty: $DISPLAY).
    static X11Connection open(const QByteArray& display = {});

    X11Connection() = default;
    X11Connection(X11Connection&& other) noexcept;
    X11Connection& operator=(X11Connection&& other) noexcept;
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    ~X11Connection();

    bool isValid() const;
    xcb_connection_t* get() const { return connection_; }
    std::uint32_t root() const { return root_; }
    // The number of the screen whose root this is.
    int screenNumber() const { return screen_; }
    // Empty (no atoms, no extensions) when the connection is not valid.
    X11AtomTable& atoms() const;
    const X11Extensions& extensions() const;

private:
    struct Record;
    X11Connection(xcb_connection_t* connection, int screen, bool owned,
                  std::shared_ptr<Record> record);
    void close();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    int screen_ = 0;
    bool owned_ = false;
    std::shared_ptr<Record> record_;
};

} // namespace vellaro
