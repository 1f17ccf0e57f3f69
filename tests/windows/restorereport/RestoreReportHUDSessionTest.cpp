// Under a real window manager the report floats over the window the user
// works in without taking its focus or becoming the active window.
#include "windows/restorereport/RestoreReportHUD.h"

#include "features/workspaces/MainMonitor.h"
#include "features/workspaces/PointerScreen.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/CompositingManager.h"
#include "platform/windows/X11WindowSystem.h"
#include "support/RunProgram.h"
#include "support/SessionPrograms.h"
#include "support/SplitScreen.h"
#include "support/WaitUntil.h"
#include "windows/restorereport/RestoreReportTestAccess.h"
#include "windows/restorereport/RestoreReportView.h"

#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vellaro {
namespace {

using test::waitUntil;

// Runs xdotool and returns its output as text; the tests compare that text directly with the
// window id that startXterm returned, so both must come from xdotool in the same form.
QString xdotool(const QStringList& arguments) {
    return test::runProgram(QStringLiteral("xdotool"), arguments);
}

// Asks the X server, over Qt's own xcb connection, for the window's attributes; a failed request
// gives a null reply and counts as false, and the reply is released with free as xcb requires.
bool overrideRedirect(QWindow* window) {
    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window->winId())), nullptr);
    const bool result = reply && reply->override_redirect;
    std::free(reply);
    return result;
}

class RestoreReportHUDSession : public ::testing::Test {
protected:
    // Kills every xterm the test started and waits up to five seconds for each to exit, so no
    // terminal is left over to match a later title search.
    void TearDown() override {
        for (QProcess* xterm : xterms) {
            xterm->kill();
            xterm->waitForFinished(5000);
            delete xterm;
        }
    }

    // An xterm at `geometry`, mapped; its window id as xdotool prints it.
    QString startXterm(const QString& title, const QString& geometry) {
        // The process goes into xterms before it starts, so TearDown reaps it even if the start or
        // the window search fails.
        auto* xterm = new QProcess;
        xterms.append(xterm);
        xterm->start(QStringLiteral("xterm"), {"-geometry", geometry, "-title", title});
        // An empty id means xterm did not start; each test asserts the id is not empty before
        // going on.
        if (!xterm->waitForStarted())
            return {};
        QString window;
        // The window may not be mapped yet, so the search is repeated until a visible window with
        // the title appears; only the first id is kept, and the result stays empty if waitUntil
        // gives up.
        waitUntil([&] {
            window = xdotool({"search", "--onlyvisible", "--name", title}).section('\n', 0, 0);
            return !window.isEmpty();
        });
        return window;
    }

    // Activation reaches the window manager and the xterm in turn: wait
    // until both agree before anything is measured.
    static bool activate(const QString& window) {
        // windowactivate is sent again on each poll, because one request can be lost or overtaken
        // while the window manager is still settling.
        return waitUntil([&] {
            xdotool({"windowactivate", window});
            return xdotool({"getactivewindow"}) == window &&
                   xdotool({"getwindowfocus", "-f"}) == window;
        });
    }

    QList<QProcess*> xterms;
};

TEST_F(RestoreReportHUDSession, FloatsOverTheActiveWindowWithoutTakingItsFocus) {
    const QString window = startXterm("hud-target", "80x24+40+40");
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(activate(window));

    QtScheduler scheduler;
    // The frame is read once and handed to the HUD's frame callback, so the expected top below is
    // measured against the same rectangle.
    const QRect frame = pointerScreenVisibleFrame();
    RestoreReportHUD hud({scheduler, [&] { return frame; },
                          [] { return compositingManagerPresent(); }, [] { return Pal::light(); }});
    hud.show(QStringLiteral("Desk"), 2, 3);
    RestoreReportView* panel = inside(hud).panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));
    // A round trip through another client lets the window manager react
    // to the new window, if it were to.
    xdotool({"getwindowfocus", "-f"});
    QCoreApplication::processEvents();

    // The window manager does not manage an override-redirect window, so it cannot give the panel
    // focus or make it the active window.
    EXPECT_TRUE(overrideRedirect(panel->windowHandle()));
    EXPECT_EQ(xdotool({"getwindowfocus", "-f"}), window) << "the xterm keeps the input focus";
    EXPECT_EQ(xdotool({"getactivewindow"}), window) << "and stays the active window";
    EXPECT_FALSE(panel->isActiveWindow());
    // The panel sits 24 pixels below the top of the frame: a frame starting at y 0 puts the
    // panel's top at 24.
    EXPECT_EQ(panel->frameGeometry().top(), frame.top() + 24);
}

// With two monitors the report goes on the one holding the active window.
TEST_F(RestoreReportHUDSession, ShowsOnTheActiveWindowsMonitor) {
    const test::SplitScreen split;
    X11WindowSystem& system = test::SessionPrograms::windowSystem();
    // Both monitors must be reported before the xterms start, or the right xterm could land on a
    // single screen.
    ASSERT_TRUE(waitUntil([&] { return system.monitors().size() == 2; }));
    const QString onLeft = startXterm("hud-left", "60x10+40+200");
    const QString onRight = startXterm("hud-right", "60x10+800+200");
    ASSERT_FALSE(onLeft.isEmpty());
    ASSERT_FALSE(onRight.isEmpty());

    QtScheduler scheduler;
    RestoreReportHUD hud({scheduler, [&] { return mainMonitorVisibleFrame(system); },
                          [] { return compositingManagerPresent(); }, [] { return Pal::dark(); }});
    struct Case {
        QString window;
        int centreX;
    };
    // The expected centres are the middles of two monitors 720 pixels wide, side by side: 360 and
    // 720 + 360 = 1080. Right comes first, so the second show has to move the panel back.
    for (const Case& c : {Case{onRight, 720 + 360}, Case{onLeft, 360}}) {
        ASSERT_TRUE(activate(c.window));
        hud.show(QStringLiteral("Desk"), 1, 1);
        RestoreReportView* panel = inside(hud).panel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));
        const QRect placed = panel->frameGeometry();
        EXPECT_NEAR(placed.center().x(), c.centreX, 1) << c.window.toStdString();
        // Each monitor's visible frame starts at y 0 here, so the 24-pixel offset gives the same
        // top on both.
        EXPECT_EQ(placed.top(), 24);
    }
}

} // namespace
} // namespace vellaro
