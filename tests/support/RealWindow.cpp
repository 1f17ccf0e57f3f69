/*
 * Drives a top-level window of this process through the X server and judges it by the server's
 * pixels. Geometry comes from one shared static client that asks the server for map state, size
 * and root-relative origin. Input goes through the member client_ for the pointer and buttons, or
 * through xdotool for keys, and every input step ends in settle(), which waits for Qt to take in
 * the events it caused. Whether the window is painted is decided by comparing a grab of its screen
 * rectangle with what Qt renders now, pixel by pixel within a colour tolerance, and by its share
 * of pure black.
 */
#include "support/RealWindow.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Properties.h"

#include "support/RunProgram.h"
#include "support/ScreenPixels.h"
#include "support/WaitUntil.h"
#include "support/XEventFence.h"
#include "support/XServerRoundTrip.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <memory>

namespace vellaro::test {

namespace {

template <typename T>
std::unique_ptr<T, decltype(&std::free)> reply(T* value) {
    // Owns an xcb reply so that it is freed with free() on every return path; a failed request
    // leaves it null.
    return {value, &std::free};
}

// A screen still showing an earlier state of the window matches most of
// its rendering (the background, the header), so only a near-exact match
// counts as current; the rest is for what moves on its own (a spinner,
// the text cursor).
constexpr double currentShare = 0.98;

// An exact black: what an unpainted window shows; no palette of ours uses it.
bool isBlack(QRgb pixel) {
    // Alpha is masked off, so only the colour channels decide.
    return (pixel & 0xFFFFFF) == 0;
}

// The connection the static look-ups below read the screen through.
XcbTestClient& lookingClient() {
    // Made on first use and kept for the process, so the static look-ups need no RealWindow.
    static XcbTestClient client;
    return client;
}

} // namespace

// Keeps the top-level of the widget given; the QPointer turns null if that window is deleted.
RealWindow::RealWindow(QWidget& window) : window_(window.window()) {}

std::optional<QRect> RealWindow::shownRect(const QWidget& window) {
    // A hidden widget, or one with no native window yet, has nothing on the server to ask about.
    if (!window.isVisible() || !window.internalWinId())
        return std::nullopt;
    XcbTestClient& client = lookingClient();
    xcb_connection_t* c = client.connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    auto attributes =
        reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // Viewable means mapped with every ancestor mapped; any other state has no pixels on screen.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    // Translating the origin to the root gives the client area's place on screen even when the
    // window manager has reparented it into a frame, where geometry's own x and y are relative to
    // the frame.
    auto origin = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, client.root(), 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<QRect> RealWindow::shownFrame(const QWidget& window) {
    const std::optional<QRect> client = shownRect(window);
    if (!client)
        return std::nullopt;
    XcbTestClient& x11 = lookingClient();
    xcb_connection_t* c = x11.connection();
    const std::uint32_t extents = x11.x11().atoms().atoms({"_NET_FRAME_EXTENTS"}).front();
    const std::vector<std::uint32_t> sides = propertyCardinals(propertyReply(
        c, askProperty(c, std::uint32_t(window.internalWinId()), extents, XCB_ATOM_CARDINAL)));
    // No property yet, or a malformed one, gives nullopt. Example: a client area at 100,80 of
    // 500x300 with extents 2, 2, 24, 2 becomes 98,56 of 504x326.
    if (sides.size() != 4)
        return std::nullopt;
    // Left, right, top, bottom.
    return client->adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
}

bool RealWindow::map(int boundMs) {
    if (!window_)
        return false;
    if (!window_->isVisible())
        window_->show();
    window_->raise();
    window_->activateWindow();
    // window_ is checked inside the predicate because the QPointer can turn null between polls.
    if (!waitUntil([&] { return window_ && shownRect(*window_); }, boundMs))
        return false;
    // The window manager may keep the focus where it is (focus stealing
    // prevention); a click into the window gives it.
    waitUntil([&] { return window_ && window_->isActiveWindow(); }, 2000);
    // The activation wait is best effort: its result is ignored, and map's answer rests on the
    // paint check alone.
    return waitPainted(boundMs);
}

bool RealWindow::waitPainted(int boundMs) {
    return waitUntil([&] { return isCurrent(nullptr); }, boundMs);
}

bool RealWindow::waitPainted(const QWidget& part, int boundMs) {
    return waitUntil([&] { return isCurrent(&part); }, boundMs);
}

bool RealWindow::isCurrent(const QWidget* part) const {
    // Checks three things in order: the grab is under 20 % pure black, the whole grab matches Qt's
    // render on at least 98 % of pixels, and, when `part` is given, the same 98 % holds within
    // part's rectangle alone, so a small change there cannot hide in the whole window's 2 % slack.
    const QImage shown = pixels();
    if (shown.isNull() || blackShare(shown) >= 0.2)
        return false;
    const QImage now = rendered();
    if (sameShare(shown, now) < currentShare)
        return false;
    if (!part || !window_)
        return true;
    const QRect area(part->mapTo(window_, QPoint()), part->size());
    return sameShare(shown.copy(area), now.copy(area)) >= currentShare;
}

QImage RealWindow::rendered() const {
    // RGB32 matches the screen grab's format, which sameShare reads as one QRgb per pixel.
    return window_ ? window_->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Both images must be 32 bits per pixel, as it reads scan lines as QRgb. A pixel counts as the
// same when its channel differences sum to 24 or less: off by 8 in each channel passes, off by 9
// in each does not. A null grab or a size mismatch scores 0.
double RealWindow::sameShare(const QImage& shown, const QImage& rendered) {
    if (shown.isNull() || shown.size() != rendered.size())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const int distance = std::abs(qRed(a[x]) - qRed(b[x])) +
                                 std::abs(qGreen(a[x]) - qGreen(b[x])) +
                                 std::abs(qBlue(a[x]) - qBlue(b[x]));
            same += distance <= 24;
        }
    }
    return double(same) / (qint64(shown.width()) * shown.height());
}

void RealWindow::settle() {
    // Syncing first makes sure the XTest requests have reached the server before the fence is
    // sent.
    client_.sync();
    // The fence goes through the window's own native id; when it passes, the fallback below is
    // skipped.
    if (window_ && XEventFence::pass(client_.connection(),
                                     static_cast<xcb_window_t>(window_->internalWinId())))
        return;
    // No window of Qt's to send the marker to: its events are at least queued.
    xServerRoundTrip();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RealWindow::moveTo(const QWidget& target, std::optional<QPointF> at) {
    // The default point is the centre of target's rectangle, in its logical coordinates.
    const QPointF local = at.value_or(QRectF(target.rect()).center());
    const std::optional<QRect> shown = shownRect(*target.window());
    // The server's idea of where the window is; Qt's may lag a move. The
    // server counts device pixels, the widget logical ones (Qt may scale).
    const double ratio = target.window()->devicePixelRatioF();
    const QPoint origin =
        shown ? shown->topLeft() : (target.window()->mapToGlobal(QPointF()) * ratio).toPoint();
    // Example: a window shown at 100,50 with a ratio of 1.5 and a point at 20,10 in the window
    // gives 100+30, 50+15 = 130,65.
    const QPoint point = origin + (target.mapTo(target.window(), local) * ratio).toPoint();
    client_.movePointer(point.x(), point.y());
    settle();
}

void RealWindow::press(int button) {
    client_.button(button, true);
    settle();
}

void RealWindow::release(int button) {
    client_.button(button, false);
    settle();
}

void RealWindow::click(const QWidget& target, std::optional<QPointF> at, int button) {
    moveTo(target, at);
    press(button);
    release(button);
}

void RealWindow::drag(const QWidget& target, QPointF from, const std::vector<QPointF>& path) {
    moveTo(target, from);
    press();
    // Each moveTo settles, so Qt sees every intermediate motion before the release.
    for (const QPointF& point : path)
        moveTo(target, point);
    release();
}

void RealWindow::type(const QString& text) {
    // xdotool types into whatever has the keyboard focus, 20 ms between keys; "--" ends its
    // options, so text starting with a dash is typed rather than parsed.
    runProgram(QStringLiteral("xdotool"), {"type", "--delay", "20", "--", text});
    settle();
}

void RealWindow::key(const QString& combination) {
    runProgram(QStringLiteral("xdotool"), {"key", "--", combination});
    settle();
}

QImage RealWindow::grab(QRect onScreen) const {
    return screenPixels(client_.x11(), onScreen);
}

QImage RealWindow::pixels() const {
    const std::optional<QRect> shown = window_ ? shownRect(*window_) : std::nullopt;
    // Null when the window is gone or not viewable.
    return shown ? grab(*shown) : QImage();
}

QImage RealWindow::pixels(const QWidget& part) const {
    const std::optional<QRect> shown = shownRect(*part.window());
    if (!shown)
        return {};
    // The part's offset inside the window is added to the window's origin on screen.
    const QPoint offset = part.mapTo(part.window(), QPoint());
    return grab(QRect(shown->topLeft() + offset, part.size()));
}

double RealWindow::blackShare(const QImage& image) {
    // A null image counts as all black.
    if (image.isNull())
        return 1;
    qint64 black = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            black += isBlack(line[x]);
    }
    return double(black) / (qint64(image.width()) * image.height());
}

// Finds the most frequent colour, taking whichever the hash yields first on a tie, then counts
// pixels whose summed channel distance from it exceeds 60. Dark text at 40,40,40 on white differs
// by 645 and counts; a shade off by 20 per channel (60) does not. It reads pixels through pixel(),
// so any image format works.
bool RealWindow::hasInk(const QImage& image, int minimum) {
    if (image.isNull())
        return false;
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb dominant = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            dominant = it.key();
        }
    }
    const auto distance = [dominant](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(dominant)) + std::abs(qGreen(pixel) - qGreen(dominant)) +
               std::abs(qBlue(pixel) - qBlue(dominant));
    };
    int inked = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key()) > 60)
            inked += it.value();
    return inked > minimum;
}

QString RealWindow::screenshot(const QString& name) const {
    const QString folder = QStringLiteral(VELLARO_BUILD_DIR "/real-windows");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // The path is returned even when nothing was saved, since a window that is not viewable gives
    // a null image.
    pixels().save(path);
    return path;
}

} // namespace vellaro::test
