/*
 * Tests OverlayPanel on a live X server. A Recorder as content records what reaches it, and
 * OtherClient and MapWatcher use connections of their own to act as another application. That
 * application holds focus, grabs the pointer and injects keys and clicks through XTEST. The checks
 * cover where the panel maps, that it is override-redirect and grabs input without moving focus,
 * and that content gets keys and presses. A grab held elsewhere is retried on the manual scheduler
 * until the retry window runs out, the panel hides and grabFailed is emitted.
 */
#include "features/dial/OverlayPanel.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Screen.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>

namespace vellaro {
namespace {

// Records what reaches the panel's content.
class Recorder : public QWidget {
public:
    // Press positions in the content's own coordinates.
    std::vector<QPoint> presses;
    // Qt key codes, not X keycodes.
    std::vector<int> keys;

protected:
    void mousePressEvent(QMouseEvent* e) override { presses.push_back(e->position().toPoint()); }
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

// Another X client: the window the user was typing in, and the hands that
// press keys and buttons.
class OtherClient {
public:
    // A connection of its own, so its focus changes, grabs and fake input come from a client other
    // than Qt's.
    OtherClient() : x11_(X11Connection::open()), c_(x11_.get()) {
        screen_ = X11Screen::find(c_, x11_.screenNumber());
    }

    xcb_window_t openWindow() {
        const xcb_window_t w = xcb_generate_id(c_);
        // Override-redirect, so the window manager does not move the focus
        // around while it maps.
        const uint32_t values[] = {screen_->white_pixel, 1};
        // Values follow the mask's bit order, so the background pixel comes before the
        // override-redirect flag.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, w); // no window manager in the way: mapped at once
        xcb_flush(c_);
        return w;
    }

    void focusWindow(xcb_window_t w) {
        // If the window goes away, the focus reverts to whatever window is under the pointer.
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        // With no reply, this reports XCB_NONE.
        const xcb_window_t w = reply ? reply->focus : XCB_NONE;
        free(reply);
        return w;
    }

    bool overrideRedirect(xcb_window_t w) {
        auto* attrs =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        // An unreadable window counts as not override-redirect.
        const bool result = attrs && attrs->override_redirect;
        free(attrs);
        return result;
    }

    bool grabPointer() {
        // An asynchronous grab on the root for button presses; while it is held, the panel's own
        // grab cannot succeed.
        auto* reply = xcb_grab_pointer_reply(
            c_,
            xcb_grab_pointer(c_, false, screen_->root, XCB_EVENT_MASK_BUTTON_PRESS,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        return ok;
    }
    // Returns once the server has let go: a flushed request may still wait
    // behind the panel's next grab in the server's queue.
    void ungrabPointer() {
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        // The reply is discarded; waiting for it means the server has handled the ungrab sent
        // before it.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    void click(QPoint at, uint8_t button) {
        // Moves the pointer to root coordinates, then presses and releases there; one flush sends
        // all three requests.
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, at.x(),
                            at.y(), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    // The argument is a server keycode; the tests use 9 for Escape.
    void tapKeycode(uint8_t keycode) {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

private:
    X11Connection x11_;
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
};

class OverlayPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<OverlayPanel>(scheduler);
        panel->resize(480, 480);
        // Kept as a raw pointer so tests can read what it recorded.
        recorder = new Recorder;
        panel->setContent(recorder);
    }
    // Destroys the panel before the fixture's scheduler and other client go away.
    void TearDown() override { panel.reset(); }

    // Maps the panel and lets the grab retries run until it holds the grab.
    void presentAndGrab(QPoint topLeft) {
        panel->present(topLeft);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Up to 20 rounds, each processing events and then advancing one retry interval.
        for (int i = 0; i < 20 && !panel->holdsGrab(); ++i) {
            QCoreApplication::processEvents();
            scheduler.advance(OverlayPanel::grabRetryInterval);
        }
        ASSERT_TRUE(panel->holdsGrab());
    }

    test::ManualScheduler scheduler;
    std::unique_ptr<OverlayPanel> panel;
    Recorder* recorder = nullptr;
    OtherClient other;
};

TEST_F(OverlayPanelTest, GrabsWithoutTakingTheFocusFromThePreviousWindow) {
    const xcb_window_t typing = other.openWindow();
    other.focusWindow(typing);
    ASSERT_TRUE(test::waitUntil([&] { return other.focus() == typing; }));

    presentAndGrab({400, 200});
    // winId is the panel's X window, queried through another client.
    EXPECT_TRUE(other.overrideRedirect(panel->winId()));
    EXPECT_EQ(panel->pos(), QPoint(400, 200));
    EXPECT_EQ(other.focus(), typing);

    // Keys go to the dial while the other window keeps the focus.
    other.tapKeycode(9); // Escape
    ASSERT_TRUE(test::waitUntil([&] { return recorder->keys.size() == 1; }));
    EXPECT_EQ(recorder->keys.front(), Qt::Key_Escape);
    EXPECT_EQ(other.focus(), typing);

    panel->dismiss();
    EXPECT_FALSE(panel->isPresented());
    // Dismissing also gives up the grab.
    EXPECT_FALSE(panel->holdsGrab());
}

// Another client that acts the moment the panel maps, as a quick hand (or a
// benchmark) does: it notes where the panel mapped and taps Escape at once.
class MapWatcher {
public:
    explicit MapWatcher(xcb_window_t panel)
        : x11_(X11Connection::open()), c_(x11_.get()), panel_(panel) {
        screen_ = X11Screen::find(c_, x11_.screenNumber());
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // SubstructureNotify on the root delivers MapNotify for top-level windows such as the
        // panel.
        xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        // The round trip makes the event selection take effect before the thread starts and the
        // panel is presented.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // selected now
        thread_ = std::thread([this] { watch(); });
    }
    // watch returns after its tap or at its 10 s deadline, so the join is bounded.
    ~MapWatcher() { thread_.join(); }
    // Where the panel stood when it mapped; set once the tap is sent.
    std::atomic<bool> tapped{false};
    // Written by the watcher thread before tapped is stored, so it is valid once tapped reads
    // true.
    QPoint mappedAt;

private:
    void watch() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Non-blocking; when nothing is queued, it waits up to 50 ms for the socket to become
            // readable.
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
                ::poll(&fd, 1, 50);
                continue;
            }
            // Masking with 0x7f drops the sent-event bit, so a forwarded MapNotify matches too.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t*>(event)->window == panel_;
            free(event);
            if (!mapped)
                continue;
            // Escape is sent before the geometry query, to land as close to the map as possible.
            xcb_test_fake_input(c_, XCB_KEY_PRESS, 9, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, 9, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, panel_), nullptr);
            if (geometry)
                mappedAt = QPoint(geometry->x, geometry->y);
            free(geometry);
            tapped = true;
            return;
        }
    }

    X11Connection x11_;
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    xcb_window_t panel_;
    std::thread thread_;
};

// Escape tapped the moment the dial maps closes it: the grab is taken with
// the map, before any other client can answer it, and the panel maps where
// it is presented.
TEST_F(OverlayPanelTest, KeyTappedAsThePanelMapsReachesTheDial) {
    const xcb_window_t typing = other.openWindow();
    other.focusWindow(typing);
    ASSERT_TRUE(test::waitUntil([&] { return other.focus() == typing; }));
    for (int run = 0; run < 20; ++run) {
        // Positions vary per run; run 5 presents at (340, 210).
        const QPoint at(300 + (run % 4) * 40, 150 + (run % 3) * 30);
        {
            // The watcher's scope ends with the thread joined, before the keys are checked.
            MapWatcher watcher(static_cast<xcb_window_t>(panel->winId()));
            panel->present(at);
            ASSERT_TRUE(test::waitUntil([&] { return watcher.tapped.load(); })) << "run " << run;
            EXPECT_EQ(watcher.mappedAt, at) << "run " << run;
        }
        EXPECT_TRUE(
            test::waitUntil([&] { return recorder->keys.size() == std::size_t(run + 1); }, 2000))
            << "run " << run << ": the key went to the window that had the focus";
        EXPECT_TRUE(panel->holdsGrab());
        panel->dismiss();
        // Trims any extra keys, so the next run can expect exactly run + 2.
        recorder->keys.resize(std::size_t(run + 1));
    }
}

TEST_F(OverlayPanelTest, PressOutsideReachesTheContentAndKeepsThePanelUp) {
    presentAndGrab({400, 200});
    other.click({100, 100}, 1);
    ASSERT_TRUE(test::waitUntil([&] { return recorder->presses.size() == 1; }));
    // The click lies outside the panel at (400, 200) and still reaches the content, at (100 − 400,
    // 100 − 200).
    EXPECT_EQ(recorder->presses.front(), QPoint(100 - 400, 100 - 200));
    EXPECT_TRUE(panel->isPresented());

    other.click({640, 440}, 1);
    ASSERT_TRUE(test::waitUntil([&] { return recorder->presses.size() == 2; }));
    // (640, 440) is the centre of the 480-pixel panel presented at (400, 200).
    EXPECT_EQ(recorder->presses.back(), QPoint(240, 240));
}

TEST_F(OverlayPanelTest, GrabHeldElsewhereIsRetriedThenThePanelHides) {
    ASSERT_TRUE(other.grabPointer());
    QSignalSpy failed(panel.get(), &OverlayPanel::grabFailed);

    panel->present({400, 200});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Halfway through the retry window, the panel is still up and has not failed.
    scheduler.advance(OverlayPanel::grabRetryWindow / 2);
    EXPECT_TRUE(panel->isPresented());
    EXPECT_EQ(failed.count(), 0);

    // At 1.5 windows in total, the retries are over: hidden, with grabFailed emitted once.
    scheduler.advance(OverlayPanel::grabRetryWindow);
    EXPECT_FALSE(panel->isPresented());
    EXPECT_EQ(failed.count(), 1);
    // Releases the grab so that later tests can take it.
    other.ungrabPointer();
}

TEST_F(OverlayPanelTest, GrabReleasedByTheOtherClientInTimeIsTaken) {
    ASSERT_TRUE(other.grabPointer());
    panel->present({400, 200});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    scheduler.advance(OverlayPanel::grabRetryWindow / 3);
    EXPECT_FALSE(panel->holdsGrab());
    other.ungrabPointer();
    // The first retry after the release takes the grab, with the panel still up.
    scheduler.advance(OverlayPanel::grabRetryInterval);
    EXPECT_TRUE(panel->holdsGrab());
    EXPECT_TRUE(panel->isPresented());
}

} // namespace
} // namespace vellaro
