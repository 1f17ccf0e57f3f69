/*
 * Runs X11WindowSystem against the live X session and its window manager, checking it against what
 * the xwininfo and xprop tools report. The suite starts xterm, xeyes and xclock once. Before each
 * test, SetUp waits for each program until the window system lists a window with that program's
 * pid and xprop shows _NET_FRAME_EXTENTS on it, then caches that id for the rest of the suite.
 * Tests act on these shared windows through the fixture's system on Qt's own connection. They poll
 * with waitUntil because the window manager applies requests later. Deferred-move tests add a
 * second system on a ManualScheduler so its timers fire only when stepped.
 */
#include "platform/time/QtScheduler.h"
#include "platform/windows/FrameExtents.h"
#include "platform/windows/X11DeferredMoves.h"
#include "platform/windows/X11WindowSystem.h"
#include "platform/x11/X11AtomTable.h"
#include "support/GeometryPrinters.h"
#include "support/ManualScheduler.h"
#include "support/MaximisedWindow.h"
#include "support/RunProgram.h"
#include "support/SplitScreen.h"
#include "support/WaitUntil.h"
#include "support/XcbDockWindow.h"
#include "support/XcbTestClient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vellaro {
namespace {

// Generous: xterm may take long to map on a loaded machine.
constexpr int windowBoundMs = 60000;

// Formats an id as 0x and lowercase hex, the form the tools take after -id; 4194317 gives
// 0x40000d.
QString hexId(WindowId window) {
    return QStringLiteral("0x") + QString::number(window, 16);
}

// The numbers after each of `labels` in a tool's output, in that order.
QList<int> numbersAfter(const QString& text, const QStringList& labels) {
    // Each label is searched for on its own from the start of the text, not after the previous
    // match. The pattern allows a minus sign, so "Absolute upper-left X:  -12" yields -12.
    QList<int> numbers;
    for (const QString& label : labels) {
        const QRegularExpression pattern(QRegularExpression::escape(label) +
                                         QStringLiteral("\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = pattern.match(text);
        // One label not found empties the whole result, which callers detect by its size.
        if (!match.hasMatch())
            return {};
        numbers.append(match.captured(1).toInt());
    }
    return numbers;
}

// The client window as xwininfo sees it, in root pixels.
std::optional<QRect> xwininfoClient(WindowId window) {
    const QList<int> n = numbersAfter(
        test::runProgram(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hexId(window)}),
        {QStringLiteral("Absolute upper-left X:"), QStringLiteral("Absolute upper-left Y:"),
         QStringLiteral("Width:"), QStringLiteral("Height:")});
    // A failed run or a missing label gives no rectangle rather than a partial one.
    if (n.size() != 4)
        return std::nullopt;
    return QRect(n[0], n[1], n[2], n[3]);
}

QString xprop(WindowId window, const QString& property) {
    return test::runProgram(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), hexId(window), property});
}

// _NET_FRAME_EXTENTS as the window manager set it.
std::optional<FrameExtents> xpropExtents(WindowId window) {
    // Takes the first four unsigned integers after "= " in _NET_FRAME_EXTENTS order (left, right,
    // top, bottom), the order FrameExtents is built in. Output without that pattern gives nullopt.
    const QRegularExpression pattern(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch m =
        pattern.match(xprop(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    if (!m.hasMatch())
        return std::nullopt;
    return FrameExtents{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                        m.captured(4).toInt()};
}

// "Normal" or "Iconic".
QString xpropWmState(WindowId window) {
    const QRegularExpression pattern(QStringLiteral("window state: (\\w+)"));
    // A failed match captures an empty string, so an unreadable state equals neither Normal nor
    // Iconic and a poll on it keeps waiting.
    return pattern.match(xprop(window, QStringLiteral("WM_STATE"))).captured(1);
}

// The root's client list as xprop prints it, kept in that order. Each id is parsed as hex after
// its 0x prefix is dropped.
QList<WindowId> xpropClientList() {
    const QString text = test::runProgram(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QList<WindowId> windows;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = hex.globalMatch(text); it.hasNext();)
        windows.append(it.next().captured(0).mid(2).toUInt(nullptr, 16));
    return windows;
}

// A program of the session with one window, started for the suite and stopped by its pid.
struct SessionProgram {
    QString program;
    QStringList arguments;
    QString title;
    std::unique_ptr<QProcess> process;
    // Zero until SetUp finds the program's managed window; once set it is kept for every later
    // test.
    WindowId window = 0;

    // QProcess gives a 64-bit id; it is narrowed to 32 bits to compare with pids from the window
    // system.
    std::uint32_t pid() const { return static_cast<std::uint32_t>(process->processId()); }
};

class X11WindowSystemSessionTest : public ::testing::Test {
protected:
    // Runs once per suite, so all tests share the same processes and windows. The order of the add
    // calls fixes the indices that term(), eyes() and clock() read.
    static void SetUpTestSuite() {
        const auto add = [](const QString& program, const QStringList& arguments,
                            const QString& title) {
            programs_.push_back({program, arguments, title, std::make_unique<QProcess>(), 0});
        };
        add(QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("Vellaro Walk Term")},
            QStringLiteral("Vellaro Walk Term"));
        add(QStringLiteral("xeyes"), {}, QStringLiteral("xeyes"));
        add(QStringLiteral("xclock"),
            {QStringLiteral("-title"), QStringLiteral("Vellaro Walk Clock")},
            QStringLiteral("Vellaro Walk Clock"));
        for (SessionProgram& program : programs_) {
            program.process->start(program.program, program.arguments);
            // The result of waitForStarted is not checked here; SetUp asserts that each process is
            // running before a test uses it.
            program.process->waitForStarted(10000);
        }
    }

    static void TearDownTestSuite() {
        for (SessionProgram& program : programs_) {
            program.process->kill();
            program.process->waitForFinished(10000);
        }
        // The window manager is done with the windows before the next test begins.
        QtScheduler scheduler;
        X11WindowSystem system(X11Connection::open(), scheduler);
        // Polls until no listed id equals a cached window; the outcome of the wait is not checked.
        test::waitUntil([&] {
            const QList<ClientWindow> listed = system.clientWindows();
            return std::none_of(listed.begin(), listed.end(), [](const ClientWindow& window) {
                return std::any_of(programs_.begin(), programs_.end(),
                                   [&](const SessionProgram& p) { return p.window == window.id; });
            });
        });
        // Destroys the QProcess objects, leaving the table empty for a later run of the suite.
        programs_.clear();
    }

    // Only programs without a cached window are searched for, so the long wait is paid once per
    // program, not once per test.
    void SetUp() override {
        for (SessionProgram& program : programs_) {
            ASSERT_EQ(program.process->state(), QProcess::Running) << program.program.toStdString();
            if (program.window != 0)
                continue;
            // Polls the client list for a window whose pid equals the process's; if several match,
            // the last one listed wins. It also waits for _NET_FRAME_EXTENTS, which shows the
            // window manager has framed the window and which toolFrame and the frame tests rely
            // on.
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    for (const ClientWindow& window : system.clientWindows()) {
                        if (window.pid == program.pid())
                            program.window = window.id;
                    }
                    return program.window != 0 && xpropExtents(program.window).has_value();
                },
                windowBoundMs))
                << program.program.toStdString() << " never showed a managed window";
        }
    }

    // Indices follow the order the programs were added: xterm, then xeyes, then xclock.
    static WindowId term() { return programs_[0].window; }
    static WindowId eyes() { return programs_[1].window; }
    static WindowId clock() { return programs_[2].window; }

    // The outer frame the window manager gives `window`, by xwininfo and xprop.
    static std::optional<QRect> toolFrame(WindowId window) {
        // An oracle apart from X11WindowSystem: the xwininfo client rectangle grown by the extents
        // xprop reads, or nullopt if either tool gives nothing.
        const auto client = xwininfoClient(window);
        const auto extents = xpropExtents(window);
        if (!client || !extents)
            return std::nullopt;
        return extents->around(*client);
    }

    // Polls because a frame written by setFrame is applied later. Returns false if the frame never
    // equals expected within the waitUntil limit.
    bool frameBecomes(WindowId window, const QRect& expected) {
        return test::waitUntil([&] { return system.frame(window) == expected; });
    }

    // Declared before system, so it is built first and already exists when system is given a
    // reference to it.
    QtScheduler scheduler;
    X11WindowSystem system{X11Connection::qt(), scheduler};
    // Static, so the programs and their cached ids outlive each per-test fixture instance.
    static inline std::vector<SessionProgram> programs_;
};

TEST_F(X11WindowSystemSessionTest, WalksTheClientListWithTitlesAndPids) {
    const QList<ClientWindow> windows = system.clientWindows();
    QList<WindowId> ids;
    for (const ClientWindow& window : windows)
        ids.append(window.id);
    // The listing must keep the _NET_CLIENT_LIST order, so the whole sequence is compared, not
    // just the set.
    EXPECT_EQ(ids, xpropClientList()) << "the window manager's order";

    for (const SessionProgram& program : programs_) {
        const auto found = std::find_if(windows.begin(), windows.end(), [&](const ClientWindow& w) {
            return w.id == program.window;
        });
        ASSERT_NE(found, windows.end());
        // None of the three sets _NET_WM_NAME; xeyes sets no _NET_WM_PID either.
        EXPECT_EQ(found->title, program.title);
        EXPECT_EQ(found->pid, program.pid()) << program.program.toStdString();
        EXPECT_TRUE(found->regular) << program.program.toStdString();
        EXPECT_FALSE(found->minimized) << program.program.toStdString();
    }
}

TEST_F(X11WindowSystemSessionTest, AWorkerThreadWalksOnAConnectionOfItsOwn) {
    const QList<ClientWindow> onQt = system.clientWindows();
    // QtConcurrent::run executes the lambda on a pool thread with a connection it opens there;
    // result() blocks until it returns.
    const QList<ClientWindow> own = QtConcurrent::run([this] {
                                        X11WindowSystem worker(X11Connection::open(), scheduler);
                                        return worker.clientWindows();
                                    }).result();
    // Both connections must give the same windows in the same order, compared field by field at
    // each index.
    ASSERT_EQ(own.size(), onQt.size());
    for (qsizetype i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].id, onQt[i].id);
        EXPECT_EQ(own[i].title, onQt[i].title);
        EXPECT_EQ(own[i].pid, onQt[i].pid);
    }
}

TEST_F(X11WindowSystemSessionTest, FramesAreClientWindowsGrownByTheFrameExtents) {
    const QList<WindowId> windows = {term(), eyes(), clock()};
    // The batch read must agree, index by index, with the tool oracle and with one frame() call
    // per window.
    const QList<std::optional<QRect>> frames = system.frames(windows);
    ASSERT_EQ(frames.size(), windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const auto expected = toolFrame(windows[i]);
        ASSERT_TRUE(expected);
        EXPECT_EQ(frames[i], expected)
            << programs_[static_cast<std::size_t>(i)].program.toStdString();
        EXPECT_EQ(system.frame(windows[i]), expected);
    }
}

TEST_F(X11WindowSystemSessionTest, WrittenFramesReadBack) {
    const QRect eyesTarget(100, 120, 300, 200);
    const QRect clockTarget(450, 140, 260, 230);
    // A true result only means the request went out, so each frame is then polled until it
    // matches.
    ASSERT_TRUE(system.setFrame(eyes(), eyesTarget));
    ASSERT_TRUE(system.setFrame(clock(), clockTarget));
    EXPECT_TRUE(frameBecomes(eyes(), eyesTarget)) << "xeyes";
    EXPECT_TRUE(frameBecomes(clock(), clockTarget)) << "xclock";
    // xclock takes any size, so its frame also matches the tool oracle exactly.
    EXPECT_EQ(toolFrame(clock()), clockTarget);

    // xterm sizes its client in whole character cells.
    const QList<int> cell =
        numbersAfter(xprop(term(), QStringLiteral("WM_NORMAL_HINTS")),
                     {QStringLiteral("program specified resize increment:"), QStringLiteral("by")});
    // cell[0] is the width increment and cell[1] the height increment.
    ASSERT_EQ(cell.size(), 2);
    // xterm may round its client to whole cells. So only the top-left must land exactly, and each
    // side must end within one increment of the target.
    const QRect termTarget(200, 300, 503, 397);
    ASSERT_TRUE(system.setFrame(term(), termTarget));
    const auto landed = [&] {
        const auto frame = system.frame(term());
        return frame && frame->topLeft() == termTarget.topLeft() &&
               std::abs(frame->width() - termTarget.width()) < cell[0] &&
               std::abs(frame->height() - termTarget.height()) < cell[1];
    };
    EXPECT_TRUE(test::waitUntil(landed)) << ::testing::PrintToString(system.frame(term()));
}

TEST_F(X11WindowSystemSessionTest, AMaximisedWindowLeavesThatStateToMove) {
    // setFrame on a maximised window is expected both to take it out of that state and to place it
    // at the target.
    ASSERT_TRUE(test::maximise(clock()));

    const QRect target(300, 200, 240, 260);
    ASSERT_TRUE(system.setFrame(clock(), target));
    EXPECT_TRUE(frameBecomes(clock(), target))
        << ::testing::PrintToString(system.frame(clock())) << " "
        << xprop(clock(), QStringLiteral("_NET_WM_STATE")).toStdString();
    EXPECT_FALSE(test::isMaximised(clock()));
}

// The move waits on the window's own events and the scheduler, never on the
// thread: nothing moves until the scheduler says the events have settled.
TEST_F(X11WindowSystemSessionTest, AMaximisedWindowMovesOnceItsEventsSettle) {
    // A second system on the same Qt connection but with a manual scheduler, so its timers fire
    // only when advanced; the fixture's system is used only to read frames.
    test::ManualScheduler scheduler;
    X11WindowSystem manual{X11Connection::qt(), scheduler};
    ASSERT_TRUE(test::maximise(clock()));
    const auto maximised = system.frame(clock());
    ASSERT_TRUE(maximised);

    const QRect target(320, 210, 250, 240);
    ASSERT_TRUE(manual.setFrame(clock(), target));
    // Right after setFrame only the release bound is pending, the timer that sends the move if no
    // events come.
    ASSERT_EQ(scheduler.pendingCount(), 1u) << "only the bound waits before any event";
    // Restored, and the restoring events heard: the bound and a settle wait.
    ASSERT_TRUE(test::waitUntil([&] {
        return !test::isMaximised(clock()) && system.frame(clock()) != maximised &&
               scheduler.pendingCount() == 2;
    })) << ::testing::PrintToString(system.frame(clock()));
    // The settle wait has not yet been advanced, so the window is not yet at the target.
    EXPECT_NE(system.frame(clock()), target);

    // Advancing by settleTime fires the settle wait; the move then goes out and the bound is
    // pending no longer.
    scheduler.advance(X11DeferredMoves::settleTime);
    EXPECT_TRUE(frameBecomes(clock(), target)) << ::testing::PrintToString(system.frame(clock()));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// A window manager that says nothing in time: the move goes at the bound.
TEST_F(X11WindowSystemSessionTest, AMaximisedWindowMovesAtTheBoundWithoutItsEvents) {
    test::ManualScheduler scheduler;
    X11WindowSystem manual{X11Connection::qt(), scheduler};
    ASSERT_TRUE(test::maximise(clock()));

    const QRect target(280, 190, 230, 250);
    ASSERT_TRUE(manual.setFrame(clock(), target));
    // Advancing by releaseBound fires the bound at once, whatever events have come, and leaves no
    // timer pending.
    scheduler.advance(X11DeferredMoves::releaseBound);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Sized with the extents it had then, which may lack the restored borders.
    const auto landed = [&] {
        const auto frame = system.frame(clock());
        // Only the top-left is exact; width may be off by up to 16 pixels and height by up to 32.
        return frame && frame->topLeft() == target.topLeft() &&
               std::abs(frame->width() - target.width()) <= 16 &&
               std::abs(frame->height() - target.height()) <= 32;
    };
    EXPECT_TRUE(test::waitUntil(landed)) << ::testing::PrintToString(system.frame(clock()));
    EXPECT_FALSE(test::isMaximised(clock()));
}

TEST_F(X11WindowSystemSessionTest, MinimisesAndShowsAgainWithoutActivating) {
    // xeyes and xclock take no keyboard focus, so they never become active.
    ASSERT_TRUE(system.activate(term()));
    // Activation is applied later, so the active window is polled.
    ASSERT_TRUE(test::waitUntil([&] { return system.activeWindow() == term(); }));

    ASSERT_TRUE(system.minimize(eyes()));
    // Iconic in WM_STATE, as xprop reads it, shows the minimise took effect.
    EXPECT_TRUE(test::waitUntil([&] { return xpropWmState(eyes()) == QStringLiteral("Iconic"); }));
    EXPECT_TRUE(system.isMinimized(eyes()));

    // An iconic window is moved and stays iconic.
    const QRect target(60, 500, 220, 180);
    // An iconic window is moved without being shown, so WM_STATE is read again once the frame has
    // landed.
    ASSERT_TRUE(system.setFrame(eyes(), target));
    EXPECT_TRUE(frameBecomes(eyes(), target));
    EXPECT_EQ(xpropWmState(eyes()), QStringLiteral("Iconic"));
    // clientWindows must report the same state through its minimized flag.
    const QList<ClientWindow> walked = system.clientWindows();
    EXPECT_TRUE(std::any_of(walked.begin(), walked.end(),
                            [&](const ClientWindow& w) { return w.id == eyes() && w.minimized; }));

    ASSERT_TRUE(system.unminimize(eyes()));
    EXPECT_TRUE(test::waitUntil([&] { return xpropWmState(eyes()) == QStringLiteral("Normal"); }));
    EXPECT_FALSE(system.isMinimized(eyes()));
    // term is still active, so showing eyes again did not activate it.
    EXPECT_EQ(system.activeWindow(), term());
    // Where it was moved to, once the window manager's restore animation ends.
    EXPECT_TRUE(frameBecomes(eyes(), target)) << ::testing::PrintToString(system.frame(eyes()));
}

TEST_F(X11WindowSystemSessionTest, AWindowThatIsGoneHasNoFrameAndRefusesRequests) {
    test::XcbTestClient client;
    // The window is created and destroyed on the test client, and sync has the server process both
    // first, so its id surely names no window.
    const xcb_window_t gone = xcb_generate_id(client.connection());
    xcb_create_window(client.connection(), XCB_COPY_FROM_PARENT, gone, client.root(), 0, 0, 10, 10,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_destroy_window(client.connection(), gone);
    client.sync();

    EXPECT_EQ(system.frame(gone), std::nullopt);
    // The gone window yields nullopt in its slot, and the live window after it is still read.
    const QList<std::optional<QRect>> frames = system.frames({gone, eyes()});
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], std::nullopt);
    EXPECT_TRUE(frames[1].has_value()) << "a live window after a gone one still reads";
    // Every request on the gone window returns false.
    EXPECT_FALSE(system.setFrame(gone, QRect(0, 0, 100, 100)));
    EXPECT_FALSE(system.minimize(gone));
    EXPECT_FALSE(system.unminimize(gone));
    EXPECT_FALSE(system.activate(gone));
    EXPECT_FALSE(system.isMinimized(gone));

    // A window manager may leave the id of a window that is gone as the active
    // one. The window manager's own value is put back afterwards.
    const WindowId active = system.activeWindow();
    const std::uint32_t property = client.x11().atoms().atom("_NET_ACTIVE_WINDOW");
    // Writes _NET_ACTIVE_WINDOW straight onto the root and syncs, so the next read sees the new
    // value.
    const auto setActive = [&](xcb_window_t window) {
        xcb_change_property(client.connection(), XCB_PROP_MODE_REPLACE, client.root(), property,
                            XCB_ATOM_WINDOW, 32, 1, &window);
        client.sync();
    };
    setActive(gone);
    // An active id naming no existing window is reported as 0.
    EXPECT_EQ(system.activeWindow(), 0u);
    // EXPECT does not end the test, so this restore runs even when the check above fails.
    setActive(active);
}

TEST_F(X11WindowSystemSessionTest, PointerPositionInRootPixels) {
    test::XcbTestClient client;
    // The pointer is moved on the test client's own connection; the position read back is in root
    // pixels.
    client.movePointer(321, 456);
    EXPECT_EQ(system.pointerPosition(), QPoint(321, 456));
}

TEST_F(X11WindowSystemSessionTest, MonitorsWithTheirVisibleFrames) {
    const QList<Monitor> one = system.monitors();
    ASSERT_EQ(one.size(), 1);
    const QRect screen = one[0].frame;
    // Relies on the session's single 1440 by 900 screen; with no dock the visible frame is the
    // whole screen.
    EXPECT_EQ(screen, QRect(0, 0, 1440, 900));
    EXPECT_EQ(one[0].visibleFrame, screen);

    // A dock reserving 30 pixels at the top; while it exists, the first monitor's visible frame
    // must lose that strip.
    const test::XcbDockWindow dock(30);
    const QRect belowDock = screen.adjusted(0, 30, 0, 0);
    EXPECT_TRUE(test::waitUntil([&] {
        return system.monitors().value(0).visibleFrame == belowDock;
    })) << "the dock's strut";
    const QList<ClientWindow> walked = system.clientWindows();
    const auto docked = std::find_if(walked.begin(), walked.end(),
                                     [&](const ClientWindow& w) { return w.id == dock.window(); });
    // The dock need not be listed; only when it is listed must it be marked not regular.
    if (docked != walked.end()) {
        EXPECT_FALSE(docked->regular) << "a dock is no application window";
    }

    // SplitScreen makes two 720-pixel-wide monitors, whose names are taken from split.left and
    // split.right.
    const test::SplitScreen split;
    // The window manager works out the dock's strut on the new monitors
    // after they appear: wait for the settled layout, then compare it.
    const QList<Monitor> expected{
        Monitor{split.left, QRect(0, 0, 720, 900), QRect(0, 30, 720, 870)},
        Monitor{split.right, QRect(720, 0, 720, 900), QRect(720, 30, 720, 870)}};
    // The result of the wait is ignored; the assertions below report the layout if it never
    // settles.
    test::waitUntil([&] { return system.monitors() == expected; });
    const QList<Monitor> two = system.monitors();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], expected[0]);
    EXPECT_EQ(two[1], expected[1]);
}

} // namespace
} // namespace vellaro
