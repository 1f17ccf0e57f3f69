/*
 * Puts the WindowSystem interface onto one X connection by handing each call to a part. The reader
 * answers queries, the commands send requests, the monitors read the layout, and the deferred
 * moves handle windows the window manager holds in place. The constructor builds the atoms first
 * and then the other parts, all of which keep a reference to the atoms. If the connection or the
 * atoms fail, the parts stay null, so isConnected is false and every method returns its empty
 * answer before it touches them.
 */
#include "platform/windows/X11WindowSystem.h"

#include "platform/windows/DisplaySocketHolders.h"
#include "platform/windows/Logging.h"
#include "platform/windows/VerifiedLocalPid.h"
#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11DeferredMoves.h"
#include "platform/windows/X11Monitors.h"
#include "platform/windows/X11WindowCommands.h"
#include "platform/windows/X11WindowReader.h"
#include "platform/x11/X11Reply.h"

#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// The ICCCM WM_STATE value for an iconified window.
constexpr std::uint32_t iconicState = 3;

// A linear search, which is enough for a window's short lists of type and state atoms.
bool contains(const std::vector<std::uint32_t>& atoms, std::uint32_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

// An invalid connection returns here with every part still null.
X11WindowSystem::X11WindowSystem(X11Connection connection, Scheduler& scheduler)
    : connection_(std::move(connection)) {
    if (!connection_.isValid())
        return;
    xcb_connection_t* c = connection_.get();
    // The atoms are built in a local first, so atoms_ stays null when interning fails and
    // isConnected reports false.
    auto atoms = std::make_unique<X11Atoms>(connection_);
    if (!atoms->isValid()) {
        qCWarning(lcWindows) << "Could not intern the window manager's atoms";
        return;
    }
    atoms_ = std::move(atoms);
    reader_ = std::make_unique<X11WindowReader>(connection_, *atoms_);
    commands_ = std::make_unique<X11WindowCommands>(c, connection_.root(), *atoms_);
    monitors_ = std::make_unique<X11Monitors>(connection_, *atoms_);
    // moves_ keeps references to reader_ and commands_; it is declared last, so it is destroyed
    // before them.
    moves_ =
        std::make_unique<X11DeferredMoves>(connection_, *atoms_, *reader_, *commands_, scheduler);
}

// Defined here rather than in the header, because the unique_ptr members need their
// forward-declared types complete at this point.
X11WindowSystem::~X11WindowSystem() = default;

// A non-null atoms_ also means every other part exists, since the constructor creates them all
// right after setting it.
bool X11WindowSystem::isConnected() const {
    return atoms_ != nullptr && connection_.isValid();
}

QList<ClientWindow> X11WindowSystem::clientWindows() {
    if (!isConnected())
        return {};
    const std::vector<std::uint32_t> listed = reader_->clientList();
    const std::vector<X11WindowReader::ClientProperties> properties =
        reader_->clientProperties(listed);
    const X11Atoms& atoms = *atoms_;
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    QList<ClientWindow> windows;
    windows.reserve(static_cast<qsizetype>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const X11WindowReader::ClientProperties& client = properties[i];
        // A window that declares no type counts as ordinary, and so does a normal or dialog one;
        // any other declared type, such as a dock, does not.
        const bool ordinaryType = client.types.empty() ||
                                  contains(client.types, atoms[X11Atoms::NetWmWindowTypeNormal]) ||
                                  contains(client.types, atoms[X11Atoms::NetWmWindowTypeDialog]);
        ClientWindow window;
        window.id = listed[i];
        window.title = client.title;
        window.pid = client.owner.pid;
        // localPid comes only from verifiedLocalPid, which weighs the claimed pid and machine
        // against this host's name; pid is the owner's pid as given.
        window.localPid =
            verifiedLocalPid(client.resourcePid, client.claimedPid, client.clientMachine, host);
        // For example, a dialog that also carries the skip-taskbar state is not regular.
        window.regular =
            ordinaryType && !contains(client.states, atoms[X11Atoms::NetWmStateSkipTaskbar]);
        window.minimized = client.wmState == iconicState;
        window.gtkApplicationId = client.owner.gtkApplicationId;
        window.kdeDesktopFile = client.owner.kdeDesktopFile;
        window.wmInstance = client.owner.wmInstance;
        window.wmClass = client.owner.wmClass;
        windows.append(std::move(window));
    }
    return windows;
}

QSet<std::uint32_t> X11WindowSystem::connectionHolders(const QSet<std::uint32_t>& pids) {
    QSet<std::uint32_t> holding;
    // An empty request returns before the display socket's holders are examined.
    if (!isConnected() || pids.isEmpty())
        return holding;
    const DisplaySocketHolders holders(xcb_get_file_descriptor(connection_.get()));
    for (const std::uint32_t pid : pids)
        if (holders.holds(pid))
            holding.insert(pid);
    return holding;
}

std::optional<QRect> X11WindowSystem::frame(WindowId window) {
    // front() relies on frames returning one entry per window asked.
    return frames({window}).front();
}

QList<std::optional<QRect>> X11WindowSystem::frames(const QList<WindowId>& windows) {
    QList<std::optional<QRect>> result;
    if (!isConnected()) {
        // Padding with empty optionals keeps one entry per window even without a display.
        result.resize(windows.size());
        return result;
    }
    for (const auto& placement :
         reader_->placements(std::vector<std::uint32_t>(windows.begin(), windows.end()))) {
        // The frame is the client rectangle grown by the decoration extents; a window without a
        // placement gives an empty entry.
        result.append(placement ? std::optional(placement->extents.around(placement->client))
                                : std::nullopt);
    }
    return result;
}

bool X11WindowSystem::setFrame(WindowId window, const QRect& frame) {
    if (!isConnected())
        return false;
    const auto placement = reader_->placements({window}).front();
    // No placement means the window could not be read, so whatever moves_ keeps for it is dropped
    // and the call fails.
    if (!placement) {
        moves_->forget(window);
        return false;
    }
    // A window manager keeps a maximised or full-screen window where it is.
    if (moves_->holds(*placement)) {
        // The move is handed to moves_ and the call reports success before the window has actually
        // moved.
        moves_->releaseThenMove(window, *placement, frame);
        return true;
    }
    moves_->forget(window);
    // The position is the frame's top-left, but the size sent is the client size that fits inside
    // the frame once the extents are taken off.
    commands_->moveResize(window, frame.topLeft(), placement->extents.clientSizeIn(frame.size()));
    return true;
}

bool X11WindowSystem::isMinimized(WindowId window) {
    return isConnected() && reader_->wmState(window) == iconicState;
}

bool X11WindowSystem::minimize(WindowId window) {
    // exists also refuses window 0 and windows the server no longer knows.
    if (!exists(window))
        return false;
    commands_->iconify(window);
    return true;
}

bool X11WindowSystem::unminimize(WindowId window) {
    if (!exists(window))
        return false;
    // Mapping an iconified window is how it gets restored.
    commands_->map(window);
    return true;
}

WindowId X11WindowSystem::activeWindow() {
    // 0 stands for no active window.
    return isConnected() ? reader_->listedActiveWindow() : 0;
}

bool X11WindowSystem::activate(WindowId window) {
    if (!exists(window))
        return false;
    commands_->activate(window);
    return true;
}

QList<Monitor> X11WindowSystem::monitors() {
    return isConnected() ? monitors_->read() : QList<Monitor>();
}

std::optional<QPoint> X11WindowSystem::pointerPosition() {
    if (!isConnected())
        return std::nullopt;
    const auto pointer = x11Reply(xcb_query_pointer_reply, connection_.get(),
                                  xcb_query_pointer(connection_.get(), connection_.root()));
    if (!pointer)
        return std::nullopt;
    // Coordinates are relative to the root window of the connection's screen.
    return QPoint(pointer->root_x, pointer->root_y);
}

bool X11WindowSystem::exists(WindowId window) const {
    if (!isConnected() || window == 0)
        return false;
    // This costs one round trip; a window the server no longer has yields no reply, so it counts
    // as missing.
    return x11Reply(xcb_get_window_attributes_reply, connection_.get(),
                    xcb_get_window_attributes(connection_.get(), window)) != nullptr;
}

} // namespace vellaro
