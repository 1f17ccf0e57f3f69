#include "features/dial/MaterialBackdrop.h"
#include "features/dial/ScreenGrab.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vellaro {
namespace {

// A red window the screen shows: mapped is not yet painted, so the test
// waits for its pixels on the screen itself.
class RedMarker {
public:
    explicit RedMarker(QRect geometry) : geometry_(geometry) {
        widget_.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        widget_.setStyleSheet("background: rgb(255, 0, 0);");
        widget_.setGeometry(geometry);
        widget_.show();
    }
    bool isOnScreen() const {
        return test::waitUntil([this] {
            const QImage shown = grabScreenArea(QGuiApplication::primaryScreen(), geometry_);
            return shown.pixelColor(0, 0) == QColor(255, 0, 0) &&
                   shown.pixelColor(shown.width() - 1, shown.height() - 1) == QColor(255, 0, 0);
        });
    }

private:
    QWidget widget_;
    QRect geometry_;
};

// The session's window manager composites nothing; a client that takes the
// compositing manager selection turns the translucent backdrop on.
TEST(MaterialBackdropSession, FollowsTheCompositingManagerSelection) {
    EXPECT_FALSE(MaterialBackdrop::compositingManagerPresent());
    EXPECT_EQ(MaterialBackdrop::modeFor(false, false), MaterialBackdrop::Mode::screenSnapshot);
    EXPECT_EQ(MaterialBackdrop::modeFor(true, false), MaterialBackdrop::Mode::none);

    const X11Connection qt = X11Connection::qt();
    xcb_connection_t* c = qt.get();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, qt.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(qt.screenNumber());
    const xcb_atom_t selection =
        qt.atoms().atom(std::string_view(name.constData(), std::size_t(name.size())));
    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(MaterialBackdrop::compositingManagerPresent());
    xcb_set_selection_owner(c, XCB_NONE, selection, XCB_CURRENT_TIME);
    xcb_destroy_window(c, owner);
    xcb_flush(c);
    EXPECT_FALSE(MaterialBackdrop::compositingManagerPresent());
}

// Without a compositor the screen under the dial is grabbed once and drawn
// behind it, blurred only inside the dial's shapes.
TEST(MaterialBackdropSession, GrabsTheScreenUnderThePanel) {
    RedMarker marker(QRect(100, 100, 200, 200));
    ASSERT_TRUE(marker.isOnScreen());

    test::ManualScheduler scheduler;
    MaterialBackdrop backdrop(MaterialBackdrop::Mode::screenSnapshot, scheduler);
    backdrop.capture(QGuiApplication::primaryScreen(), QRect(50, 50, 300, 300));
    ASSERT_TRUE(backdrop.hasSnapshot());
    // The blur is made on a worker and fades in once it arrives.
    backdrop.startBlur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdrop.hasBlur(); }, 5000));
    scheduler.advance(MaterialBackdrop::fadeDuration);

    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QPainterPath shapes;
    shapes.addRect(0, 0, 300, 150);
    backdrop.paint(painter, image.size(), shapes, true);
    painter.end();
    // The red window shows sharp outside the shapes...
    EXPECT_EQ(image.pixelColor(150, 240), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 240).red() < 200, true);
    // ...and blurred inside them, where its edge is soft.
    const QColor edge = image.pixelColor(50, 100);
    EXPECT_GT(edge.red(), 20);
    EXPECT_LT(edge.red(), 240);
}

// A dial near the screen's edge reaches past it: the picture keeps the
// panel's size, black where there is no screen.
TEST(MaterialBackdropSession, GrabPastTheScreenEdgeKeepsItsPlace) {
    RedMarker marker(QRect(0, 0, 60, 60));
    ASSERT_TRUE(marker.isOnScreen());

    const QImage image = grabScreenArea(QGuiApplication::primaryScreen(), QRect(-40, -40, 80, 80));
    ASSERT_EQ(image.size(), QSize(80, 80));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 60), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(79, 79), QColor(255, 0, 0));
}

} // namespace
} // namespace vellaro
