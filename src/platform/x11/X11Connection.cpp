#include "platform/x11/X11Connection.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// The atoms the platform's parts ask for on any connection: the selection
// protocols' and the window manager's basics.
constexpr std::string_view commonAtoms[] = {"UTF8_STRING",     "CLIPBOARD",
                                            "TARGETS",         "TIMESTAMP",
                                            "MULTIPLE",        "INCR",
                                            "MANAGER",         "_NET_WM_PID",
                                            "_NET_SUPPORTED",  "_NET_SUPPORTING_WM_CHECK",
                                            "_NET_CLIENT_LIST"};

} // namespace

// What one connection learned once: shared by every borrower of Qt's.
struct X11Connection::Record {
    explicit Record(xcb_connection_t* c) : connection(c), atoms(c) {
        // The extension questions go out first and are answered by the time
        // the atoms' batch is: one round trip for both.
        X11Extensions::ask(c);
        atoms.atoms(std::vector<std::string_view>(std::begin(commonAtoms), std::end(commonAtoms)));
        extensions = X11Extensions(c);
    }

    xcb_connection_t* connection;
    X11AtomTable atoms;
    X11Extensions extensions;
};

X11Connection X11Connection::qt() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return {};
    // Qt opens the display $DISPLAY names and uses its screen.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    // A new application brings a new connection. Qt's connection is the main
    // thread's, but a borrower elsewhere must not see the record half made.
    static std::mutex guard;
    static std::shared_ptr<Record> record;
    std::shared_ptr<Record> shared;
    {
        const std::lock_guard lock(guard);
        if (!record || record->connection != x11->connection())
            record = std::make_shared<Record>(x11->connection());
        shared = record;
    }
    return X11Connection(x11->connection(), screen, false, std::move(shared));
}

X11Connection X11Connection::open(const QByteArray& display) {
    int screen = 0;
    xcb_connection_t* connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    std::shared_ptr<Record> record;
    if (!xcb_connection_has_error(connection))
        record = std::make_shared<Record>(connection);
    return X11Connection(connection, screen, true, std::move(record));
}

X11Connection::X11Connection(xcb_connection_t* connection, int screen, bool owned,
                             std::shared_ptr<Record> record)
    : connection_(connection), screen_(screen), owned_(owned), record_(std::move(record)) {
    if (const xcb_screen_t* found = X11Screen::find(connection_, screen))
        root_ = found->root;
}

X11Connection::X11Connection(X11Connection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), root_(std::exchange(other.root_, 0)),
      screen_(std::exchange(other.screen_, 0)), owned_(std::exchange(other.owned_, false)),
      record_(std::move(other.record_)) {}

X11Connection& X11Connection::operator=(X11Connection&& other) noexcept {
    if (this != &other) {
        close();
        connection_ = std::exchange(other.connection_, nullptr);
        root_ = std::exchange(other.root_, 0);
        screen_ = std::exchange(other.screen_, 0);
        owned_ = std::exchange(other.owned_, false);
        record_ = std::move(other.record_);
    }
    return *this;
}

X11Connection::~X11Connection() {
    close();
}

void X11Connection::close() {
    // The record refers to the connection: it goes first.
    record_.reset();
    // xcb_connect returns an error object even on failure; it must be freed too.
    if (owned_ && connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    root_ = 0;
    screen_ = 0;
    owned_ = false;
}

bool X11Connection::isValid() const {
    return connection_ && !xcb_connection_has_error(connection_) && root_ != 0;
}

X11AtomTable& X11Connection::atoms() const {
    static X11AtomTable none(nullptr);
    return record_ ? record_->atoms : none;
}

const X11Extensions& X11Connection::extensions() const {
    static const X11Extensions none;
    return record_ ? record_->extensions : none;
}

} // namespace vellaro
