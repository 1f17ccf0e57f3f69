// The windows section on the session's openbox: snaps, Last Size and Next
// Display move a real xterm; a window manager that rewrites its check
// property unchanged changes nothing.
#include "features/workspaces/WindowsProvider.h"
#include "features/workspaces/WindowsProviderTestAccess.h"

#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/windows/X11WindowSystem.h"
#include "support/GeometryPrinters.h"
#include "support/ManualScheduler.h"
#include "support/MaximisedWindow.h"
#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "support/XcbDockWindow.h"
#include "support/XcbTestClient.h"
#include "support/XtermFrame.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vellaro {
namespace {

// Generous: xterm may take long to map on a loaded machine.
constexpr int windowBoundMs = 60000;
// Every expected rectangle below is derived from this 1440 x 900 screen size.
constexpr int screenWidth = 1440;
constexpr int screenHeight = 900;

// Two monitors side by side on the one screen, removed again even when a
// test fails.
struct SplitScreen {
    // Splits the screen into two 720-pixel-wide monitors at x 0 and x 720.
    SplitScreen() {
        test::runProgram(QStringLiteral("xrandr"),
                         {QStringLiteral("--setmonitor"), QStringLiteral("vellaro-left"),
                          QStringLiteral("720/190x900/238+0+0"), QStringLiteral("screen")});
        test::runProgram(QStringLiteral("xrandr"),
                         {QStringLiteral("--setmonitor"), QStringLiteral("vellaro-right"),
                          QStringLiteral("720/190x900/238+720+0"), QStringLiteral("none")});
    }
    // Deletes both monitors by name so later tests see the whole screen as one monitor again.
    ~SplitScreen() {
        for (const char* name : {"vellaro-left", "vellaro-right"})
            test::runProgram(QStringLiteral("xrandr"),
                             {QStringLiteral("--delmonitor"), QLatin1String(name)});
    }
};

class WindowsProviderSessionTest : public ::testing::Test {
protected:
    // One xterm serves the whole suite; each test moves it back with placeAt rather than starting
    // a new one.
    static void SetUpTestSuite() {
        xterm_ = new QProcess;
        xterm_->start(QStringLiteral("xterm"),
                      {QStringLiteral("-T"), QStringLiteral("Vellaro Snap Term")});
        xterm_->waitForStarted(10000);
    }
    static void TearDownTestSuite() {
        xterm_->kill();
        xterm_->waitForFinished(10000);
        delete xterm_;
        xterm_ = nullptr;
        // term_ is static, so it is reset so that a later run of the suite searches for the new
        // xterm's window.
        term_ = 0;
    }

    void SetUp() override {
        ASSERT_EQ(xterm_->state(), QProcess::Running);
        // The window is found by matching its pid to the xterm process, and counts as ready only
        // once the window system reports a frame for it.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                for (const ClientWindow& window : system.clientWindows())
                    if (window.pid == static_cast<std::uint32_t>(xterm_->processId()))
                        term_ = window.id;
                return term_ != 0 && system.frame(term_).has_value();
            },
            windowBoundMs))
            << "the xterm never showed a managed window";
        // The provider acts on the active window, so the xterm must be active, and the test waits
        // for the window manager to confirm it.
        ASSERT_TRUE(system.activate(term_));
        ASSERT_TRUE(test::waitUntil([&] { return system.activeWindow() == term_; }));
    }

    // Puts the xterm back at a known place, keeping its size.
    QRect placeAt(QPoint origin) {
        const QRect start(origin, system.frame(term_).value_or(QRect()).size());
        system.setFrame(term_, start);
        EXPECT_TRUE(test::waitUntil([&] { return system.frame(term_) == start; }))
            << ::testing::PrintToString(system.frame(term_));
        return start;
    }

    // Runs the action of the first item whose label matches; a missing label fails the test
    // instead of silently doing nothing.
    void choose(const char* label) {
        for (const MenuItem& item : provider.items())
            if (item.label() == QLatin1String(label))
                return item.action();
        FAIL() << "no item " << label;
    }

    static inline QProcess* xterm_ = nullptr;
    static inline WindowId term_ = 0;

    // Members are built in declaration order, so scheduler, system and access exist before the
    // provider that takes them; trust runs on a manual scheduler so the test decides when its
    // re-check fires.
    QtScheduler scheduler;
    X11WindowSystem system{X11Connection::qt(), scheduler};
    WindowAccess access{system, [](const ClientWindow& w) { return w.wmClass; },
                        [](const QString&) { return QString(); }, 0};
    test::ManualScheduler trustScheduler;
    X11WindowAccessTrust trust{trustScheduler};
    // The empty callback is the action of the untrusted item, which these tests never reach.
    WindowsProvider provider{access, trust, scheduler, [] {}};
};

// Each layout, then Last Size back to where the window was, on the whole
// screen and under a 30 pixel dock along the top.
TEST_F(WindowsProviderSessionTest, SnapsTheActiveXtermAndSwapsItBack) {
    // A 30-pixel dock shrinks the visible frame, so the same layouts must land 30 pixels lower and
    // 30 pixels shorter; the dock goes away when its pointer leaves scope at the end of each pass.
    for (const int dockHeight : {0, 30}) {
        SCOPED_TRACE(dockHeight);
        std::unique_ptr<test::XcbDockWindow> dock;
        if (dockHeight > 0)
            dock = std::make_unique<test::XcbDockWindow>(dockHeight);
        // Waits until monitor 0's visible frame starts at the dock's height, otherwise the layouts
        // would be checked against the old area.
        ASSERT_TRUE(test::waitUntil([&] {
            const QList<Monitor> monitors = system.monitors();
            return !monitors.isEmpty() && monitors[0].visibleFrame.y() == dockHeight;
        }));
        const int top = dockHeight;
        const int height = screenHeight - dockHeight;

        const QRect start = placeAt({100, 100});
        const QSize size = start.size();
        // Halves are 1440 / 2 = 720 wide, and Center keeps the xterm's size, e.g. a 500-wide
        // window at (1440 - 500) / 2 = 470.
        const struct {
            const char* label;
            QRect asked;
        } layouts[] = {
            {"Left Half", {0, top, screenWidth / 2, height}},
            {"Right Half", {screenWidth / 2, top, screenWidth / 2, height}},
            {"Maximize", {0, top, screenWidth, height}},
            {"Center",
             {(screenWidth - size.width()) / 2, top + (height - size.height()) / 2, size.width(),
              size.height()}},
        };
        for (const auto& layout : layouts) {
            SCOPED_TRACE(layout.label);
            choose(layout.label);
            EXPECT_TRUE(test::waitUntil([&] {
                // xterm sizes itself in whole character cells, so a snapped frame passes when it
                // lands within one cell of the asked rectangle.
                return test::landedWithinACell(system.frame(term_), layout.asked);
            })) << ::testing::PrintToString(system.frame(term_));
            // Last Size must restore the exact start frame, a size the xterm already had.
            choose("Last Size");
            EXPECT_TRUE(test::waitUntil([&] { return system.frame(term_) == start; }))
                << ::testing::PrintToString(system.frame(term_));
        }
    }
}

// The window manager holds a maximised window in place: the action takes it
// out of that state and the move follows once the window manager let go,
// while the event loop turns.
TEST_F(WindowsProviderSessionTest, AMaximisedXtermSnapsOnceTheWindowManagerLetsItGo) {
    placeAt({100, 100});
    // The expected frame uses the full 900-pixel height because this test has no dock.
    ASSERT_TRUE(test::maximise(term_));
    choose("Left Half");
    EXPECT_TRUE(test::waitUntil([&] {
        return test::landedWithinACell(system.frame(term_),
                                       QRect(0, 0, screenWidth / 2, screenHeight));
    })) << ::testing::PrintToString(system.frame(term_));
    // The action clears the maximised state as well as moving the frame.
    EXPECT_FALSE(test::isMaximised(term_));
}

TEST_F(WindowsProviderSessionTest, NextDisplayCentresOnTheOtherMonitorAndWraps) {
    const SplitScreen split;
    // Waits until both monitors are reported, so Next Display has a second monitor to go to.
    ASSERT_TRUE(test::waitUntil([&] { return system.monitors().size() == 2; }));
    const QRect start = placeAt({100, 100});
    const int width = start.width();
    const int y = (screenHeight - start.height()) / 2;

    choose("Next Display");
    // From the left monitor the window is centred on the right one at 720 + (720 - width) / 2;
    // choosing again wraps back to (720 - width) / 2.
    const QRect onRight(720 + (720 - width) / 2, y, width, start.height());
    EXPECT_TRUE(test::waitUntil([&] { return system.frame(term_) == onRight; }))
        << ::testing::PrintToString(system.frame(term_));

    choose("Next Display");
    const QRect onLeft((720 - width) / 2, y, width, start.height());
    EXPECT_TRUE(test::waitUntil([&] { return system.frame(term_) == onLeft; }))
        << ::testing::PrintToString(system.frame(term_));
}

TEST_F(WindowsProviderSessionTest, AnUnchangedWindowManagerChangesNothing) {
    int changes = 0;
    provider.setOnChange([&] { ++changes; });
    ASSERT_TRUE(trust.isTrusted()); // starts the watch
    ASSERT_TRUE(inside(provider).wasTrusted());

    // Writes the root window's check property back with no real change of window manager, which
    // still sends a property change.
    ASSERT_TRUE(test::XcbTestClient().rewriteRootProperty("_NET_SUPPORTING_WM_CHECK"));
    ASSERT_TRUE(test::waitUntil([&] { return trustScheduler.pendingCount() == 1; }))
        << "the property change was seen and a re-check planned";
    // The re-check finds the same window manager, so trust stays, the provider's listener is never
    // called, and all six window items remain.
    trustScheduler.advance(X11WindowAccessTrust::recheckDelay);
    EXPECT_EQ(trustScheduler.pendingCount(), 0u);
    EXPECT_TRUE(trust.isTrusted());
    EXPECT_TRUE(inside(provider).wasTrusted());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(provider.items().size(), 6u);
}

} // namespace
} // namespace vellaro
