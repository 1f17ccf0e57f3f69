/*
 * Drives WindowsProvider against a fake window system, a fake trust source and a manual scheduler,
 * so every move and re-check runs synchronously and can be inspected. Items are chosen by label,
 * and each test checks the fake's recorded requests, the resulting frame, or the provider's last
 * applied move through the friend accessor. The fixture puts one regular, active xterm window on
 * the left of two monitors, whose odd width of 1441 and 30-pixel top inset make the half, centre
 * and wrap arithmetic show in the expected frames.
 */
#include "features/workspaces/WindowsProvider.h"

#include "features/workspaces/WindowsProviderTestAccess.h"
#include "model/LogCapture.h"
#include "platform/windows/WindowAccessTrust.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// The test sets the answer directly; asked counts how often the provider queries it.
struct FakeTrust final : WindowAccessTrust {
    bool trusted = true;
    int asked = 0;
    bool isTrusted() override {
        ++asked;
        return trusted;
    }
};

constexpr WindowId xterm = 7;

// The left monitor's visible frame starts 30 pixels down; the right has no inset, so a target
// there can equal its full frame.
const Monitor left{QStringLiteral("left"), {0, 0, 1441, 900}, {0, 30, 1441, 870}};
const Monitor right{QStringLiteral("right"), {1441, 0, 800, 600}, {1441, 0, 800, 600}};

class WindowsProviderTest : public ::testing::Test {
protected:
    WindowsProviderTest() {
        ClientWindow window;
        window.id = xterm;
        window.pid = 40;
        window.title = QStringLiteral("xterm");
        window.regular = true;
        window.wmClass = QStringLiteral("xterm");
        fake.windows = {window};
        fake.frameOf.insert(xterm, {100, 100, 400, 300});
        fake.active = xterm;
        fake.monitorList = {left, right};
    }

    QRect frame() const { return fake.frameOf.value(xterm); }

    // Runs the action of the item with this label, as the dial does.
    void choose(const QString& label) {
        for (const MenuItem& item : provider->items())
            if (item.label() == label)
                return item.action();
        FAIL() << "no item " << label.toStdString();
    }

    test::FakeWindowSystem fake;
    WindowAccess access{fake, [](const ClientWindow& w) { return w.wmClass; },
                        [](const QString&) { return QString(); }, 1};
    FakeTrust trust;
    test::ManualScheduler scheduler;
    int explained = 0;
    // Held by pointer so a test can destroy the provider while copies of its items live on;
    // explained counts runs of the untrusted item's callback.
    std::unique_ptr<WindowsProvider> provider =
        std::make_unique<WindowsProvider>(access, trust, scheduler, [this] { ++explained; });
};

TEST_F(WindowsProviderTest, ItemsFollowTheTrustAskedAtEachCall) {
    std::vector<std::pair<QString, QString>> shown;
    for (const MenuItem& item : provider->items()) {
        shown.emplace_back(item.label(), item.icon().symbolName());
        EXPECT_FALSE(item.sublabel);
        EXPECT_FALSE(item.keepsOpen);
    }
    const std::vector<std::pair<QString, QString>> snapping{
        {"Left Half", "rectangle.lefthalf.inset.filled"},
        {"Right Half", "rectangle.righthalf.inset.filled"},
        {"Maximize", "rectangle.inset.filled"},
        {"Center", "rectangle.center.inset.filled"},
        {"Last Size", "arrow.uturn.backward"},
        {"Next Display", "display.2"}};
    EXPECT_EQ(shown, snapping);

    // Flipping only the flag swaps the six layout items for one item, because items() asks trust
    // again at each call.
    trust.trusted = false;
    const std::vector<MenuItem> items = provider->items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label(), QStringLiteral("Enable Window Access"));
    EXPECT_EQ(items[0].sublabel, QStringLiteral("Needs a window manager"));
    EXPECT_EQ(items[0].icon().symbolName(), QStringLiteral("lock.shield"));
    items[0].action();
    EXPECT_EQ(explained, 1);
    EXPECT_TRUE(inside(*provider).wasTrusted())
        << "only the re-check and the data source update it";
}

struct MoveCase {
    const char* name;
    QList<Monitor> monitors;
    QRect start;
    const char* label;
    QRect expected;
};

class WindowsProviderMoveTest : public WindowsProviderTest,
                                public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WindowsProviderMoveTest, MovesTheActiveWindow) {
    const MoveCase& c = GetParam();
    fake.monitorList = c.monitors;
    fake.frameOf.insert(xterm, c.start);
    choose(QString::fromUtf8(c.label));
    EXPECT_EQ(frame(), c.expected);
    // lastApplied holds the frame from before the move, which Last Size later brings back.
    ASSERT_TRUE(inside(*provider).lastApplied());
    EXPECT_EQ(inside(*provider).lastApplied()->frame, c.start);
    EXPECT_EQ(fake.requests.first(), QStringLiteral("unminimize 7")) << "restored before it moves";
}

const Monitor third{QStringLiteral("third"), {2241, 0, 500, 500}, {2241, 0, 500, 500}};

// On the left monitor a 401-wide frame centres at (1441 - 401) / 2 = 520 and 30 + (870 - 300) / 2
// = 315. {1300, 100, 400, 300} overlaps the left monitor by 141 columns and the right by 259, so
// Maximize fills the right one. A 700-high frame moved to the 600-high right monitor keeps width
// 400 at 1441 + 200 = 1641, and from the third monitor the window wraps to (1441 - 300) / 2 = 570.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsProviderMoveTest,
    ::testing::Values(
        MoveCase{"LeftHalf", {left, right}, {100, 100, 400, 300}, "Left Half", {0, 30, 720, 870}},
        MoveCase{
            "RightHalf", {left, right}, {100, 100, 400, 300}, "Right Half", {720, 30, 721, 870}},
        MoveCase{"MaximizeOnTheMonitorItOverlapsMost",
                 {left, right},
                 {1300, 100, 400, 300},
                 "Maximize",
                 {1441, 0, 800, 600}},
        MoveCase{
            "CenterKeepsTheSize", {left, right}, {0, 0, 401, 300}, "Center", {520, 315, 401, 300}},
        MoveCase{"NextDisplayShrinksOnlyTheHeight",
                 {left, right},
                 {100, 100, 400, 700},
                 "Next Display",
                 {1641, 0, 400, 600}},
        MoveCase{"NextDisplayWrapsFromTheLast",
                 {left, right, third},
                 {2300, 10, 300, 200},
                 "Next Display",
                 {570, 365, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Last Size swaps the current frame with the recorded one, so a second press returns to the half.
TEST_F(WindowsProviderTest, LastSizeSwapsBackAndForth) {
    choose(QStringLiteral("Last Size"));
    EXPECT_TRUE(fake.requests.isEmpty()) << "nothing to restore yet";

    const QRect start = frame();
    const QRect leftHalf{0, 30, 720, 870};
    choose(QStringLiteral("Left Half"));
    EXPECT_EQ(frame(), leftHalf);
    choose(QStringLiteral("Last Size"));
    EXPECT_EQ(frame(), start);
    choose(QStringLiteral("Last Size"));
    EXPECT_EQ(frame(), leftHalf);
}

TEST_F(WindowsProviderTest, NextDisplayNeedsTwoMonitors) {
    fake.monitorList = {left};
    choose(QStringLiteral("Next Display"));
    EXPECT_TRUE(fake.requests.isEmpty());
    EXPECT_FALSE(inside(*provider).lastApplied());
}

TEST_F(WindowsProviderTest, AFrameOnNoMonitorUsesTheMainMonitor) {
    // Equal overlaps keep the first monitor.
    EXPECT_EQ(provider->screen({1341, 0, 200, 100}), left);
    // Off every monitor: the active window's monitor, else the pointer's.
    fake.frameOf.insert(xterm, {1500, 10, 100, 100});
    // The active xterm now sits at x 1500, on the right monitor, which therefore becomes the main
    // one.
    EXPECT_EQ(provider->screen({5000, 5000, 10, 10}), right);
    fake.active = 0;
    fake.pointer = QPoint(10, 10);
    // With no active window the pointer's monitor decides; with no pointer either, there is no
    // screen.
    EXPECT_EQ(provider->screen({5000, 5000, 10, 10}), left);
    fake.pointer.reset();
    EXPECT_EQ(provider->screen({5000, 5000, 10, 10}), std::nullopt);
}

TEST_F(WindowsProviderTest, NoWindowToSnapIsLoggedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(test::FakeWindowSystem&)> setUp;
    };
    const Case cases[] = {
        {"no active window", [](test::FakeWindowSystem& f) { f.active = 0; }},
        {"active dock", [](test::FakeWindowSystem& f) { f.windows[0].regular = false; }},
        // An unreadable frame is no frame: never a 0 x 0 target.
        {"unreadable frame", [](test::FakeWindowSystem& f) { f.frameOf.remove(xterm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is copied before each case and put back after it, so every case starts from the
        // fixture's window and an empty request list.
        test::FakeWindowSystem saved = fake;
        c.setUp(fake);
        test::LogCapture log("vellaro.windows");
        choose(QStringLiteral("Center"));
        choose(QStringLiteral("Next Display"));
        // Only the Center choice leaves a log line; Next Display, with no window to move, writes
        // nothing and logs nothing here.
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Layout Center: no focused window")});
        EXPECT_TRUE(fake.requests.isEmpty());
        EXPECT_FALSE(inside(*provider).lastApplied());
        fake = saved;
    }
}

TEST_F(WindowsProviderTest, LastSizeOfAWindowWhoseFrameIsGoneWritesNothing) {
    choose(QStringLiteral("Left Half"));
    // The frame is gone after the snap, and requests are cleared so only what Last Size would
    // write is checked.
    fake.frameOf.remove(xterm);
    fake.requests.clear();
    choose(QStringLiteral("Last Size"));
    EXPECT_TRUE(fake.requests.isEmpty());
}

TEST_F(WindowsProviderTest, TrustIsAskedAgainAMomentAfterAChange) {
    int changes = 0;
    provider->setOnChange([&] { ++changes; });
    test::LogCapture log("vellaro.windows");

    // A change whose re-check gives the same answer is not reported to the listener.
    Q_EMIT trust.changed(); // nothing really changed
    scheduler.advance(1s);
    EXPECT_EQ(changes, 0);

    trust.trusted = false;
    Q_EMIT trust.changed();
    // The re-check runs recheckDelay after the signal: one millisecond short nothing happens, and
    // at the delay the new answer is stored, logged as 0 and reported once.
    scheduler.advance(WindowsProvider::recheckDelay - 1ms);
    EXPECT_EQ(changes, 0) << "not before the delay";
    scheduler.advance(1ms);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(inside(*provider).wasTrusted());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Window access changed: 0")});

    // No further report follows, since one signal leads to one re-check.
    scheduler.advance(1s);
    EXPECT_EQ(changes, 1);
}

TEST_F(WindowsProviderTest, ActionsOfAGoneProviderDoNothing) {
    const std::vector<MenuItem> items = provider->items();
    // The signal plans a re-check that fires after the provider is gone; neither it nor the copied
    // actions may write anything.
    Q_EMIT trust.changed();
    provider.reset();
    for (const MenuItem& item : items)
        item.action();
    scheduler.advance(1s);
    EXPECT_TRUE(fake.requests.isEmpty());
}

} // namespace
} // namespace vellaro
