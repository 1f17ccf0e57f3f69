/*
 * These tests check WindowAccess against a FakeWindowSystem, covering four things: which
 * applications a sweep walks, how each one's program path is found, which windows count as live,
 * and the order in which a frame and minimized state are written. Every test shares one fixture.
 * In it, an application's identity is its wmClass, and desktop entries come from a small hash in
 * which only "editor" has an entry. Windows whose pid equals ownPid are never walked.
 */
#include "features/workspaces/WindowAccess.h"

#include "support/FakeWindowSystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Windows given this pid belong to the process under test, so ThisProcessNeverWalked expects them
// to be dropped even when the filter set names their application.
constexpr std::uint32_t ownPid = 100;

// Defaults to a titled, regular window whose local pid matches the server's pid, so a test must
// change a field on purpose to exercise the remote, untitled or dock cases.
ClientWindow window(WindowId id, std::uint32_t pid, const QString& app,
                    const QString& title = QStringLiteral("Title"), bool regular = true) {
    ClientWindow w;
    w.id = id;
    w.pid = pid;
    w.localPid = pid; // a local program unless a test says otherwise
    w.wmClass = app;
    w.title = title;
    w.regular = regular;
    return w;
}

class WindowAccessTest : public ::testing::Test {
protected:
    test::FakeWindowSystem fake;
    QHash<QString, QString> entries{
        {QStringLiteral("editor"), QStringLiteral("/apps/editor.desktop")}};
    // The identity lambda returns wmClass, so an empty wmClass gives a window no identity. The
    // entry lookup returns an empty string for any id missing from the hash.
    WindowAccess access{fake, [](const ClientWindow& w) { return w.wmClass; },
                        [this](const QString& id) { return entries.value(id); }, ownPid};
};

// A nullopt value for only means no filter, while an empty set means nothing is walked; the last
// two cases tell these apart.
struct TargetsCase {
    const char* name;
    QList<ClientWindow> windows;
    std::optional<QSet<QString>> only;
    QList<std::pair<std::uint32_t, QString>> expected;
};

class SweepTargetsTest : public WindowAccessTest,
                         public ::testing::WithParamInterface<TargetsCase> {};

// The pid and bundle pairs are gathered in the order sweepTargets returns them, so each case
// checks both grouping and order.
TEST_P(SweepTargetsTest, ChoosesTheApplicationsToWalk) {
    fake.windows = GetParam().windows;
    QList<std::pair<std::uint32_t, QString>> found;
    for (const SweepTarget& t : access.sweepTargets(GetParam().only))
        found.append({t.pid, t.bundleID});
    EXPECT_EQ(found, GetParam().expected);
}

const QString editor = QStringLiteral("editor");
const QString term = QStringLiteral("term");

// In GroupedInFirstSeenOrder, windows 1 and 3 share pid 7 and term, so they merge into one target.
// Window 4 is also term but has pid 8, so it stays separate; the result is (7,term), (5,editor),
// (8,term). In OnlyDocksOrSkipTaskbarWindows, the term windows are all non-regular, so only
// (5,editor) remains.
INSTANTIATE_TEST_SUITE_P(
    Table, SweepTargetsTest,
    ::testing::Values(TargetsCase{"GroupedInFirstSeenOrder",
                                  {window(1, 7, term), window(2, 5, editor), window(3, 7, term),
                                   window(4, 8, term)},
                                  std::nullopt,
                                  {{7, term}, {5, editor}, {8, term}}},
                      TargetsCase{"OneProcessTwoApplications",
                                  {window(1, 7, term), window(2, 7, editor)},
                                  std::nullopt,
                                  {{7, term}, {7, editor}}},
                      TargetsCase{"ThisProcessNeverWalked",
                                  {window(1, ownPid, editor), window(2, 5, term)},
                                  QSet<QString>{editor, term},
                                  {{5, term}}},
                      TargetsCase{
                          "NoIdentityNotWalked", {window(1, 7, QString())}, std::nullopt, {}},
                      TargetsCase{"OnlyDocksOrSkipTaskbarWindows",
                                  {window(1, 7, term, QStringLiteral("Panel"), false),
                                   window(2, 5, editor, QStringLiteral("Editor"), true),
                                   window(3, 5, term, QStringLiteral("Tray"), false)},
                                  std::nullopt,
                                  {{5, editor}}},
                      TargetsCase{"FilterSet",
                                  {window(1, 7, term), window(2, 5, editor)},
                                  QSet<QString>{editor},
                                  {{5, editor}}},
                      TargetsCase{"EmptySetWalksNothing",
                                  {window(1, 7, term), window(2, 5, editor)},
                                  QSet<QString>{},
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowAccessTest, AppPathIsTheDesktopEntryElseTheExecutable) {
    // The real pid is used so that the executable fallback can resolve through /proc/self/exe.
    const auto self = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    fake.windows = {window(1, 5, editor), window(2, self, term),
                    window(3, 0, QStringLiteral("unknown")),
                    window(4, self, QStringLiteral("remote"))};
    // Another host's window whose connection comes through a local process.
    fake.windows[3].localPid = 0;
    // Built after fake.windows is filled; the test's own pid differs from ownPid, so the term and
    // remote windows are still walked.
    WindowAccess other{fake, [](const ClientWindow& w) { return w.wmClass; },
                       [this](const QString& id) { return entries.value(id); }, ownPid};
    const QList<SweepTarget> targets = other.sweepTargets();
    ASSERT_EQ(targets.size(), 4);
    // For editor, the hash entry wins. Term has no entry and falls back to the executable. Pid 0
    // gives no path, and so does a window with no local pid, which also gets no arguments.
    EXPECT_EQ(targets[0].appPath, QStringLiteral("/apps/editor.desktop"));
    EXPECT_EQ(targets[1].appPath, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(targets[2].appPath, std::nullopt);
    EXPECT_EQ(targets[3].appPath, std::nullopt);
    EXPECT_EQ(targets[3].arguments, std::nullopt);
}

// The server's pid of a client that handed its connection on may be
// another program's by now: only a process still holding it is recorded.
TEST_F(WindowAccessTest, OnlyAProcessHoldingItsConnectionNamesAProgram) {
    const auto self = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    fake.windows = {window(1, self, term)};
    // No pid holds the connection here, so even the test's own pid yields neither a path nor a
    // command line.
    fake.holders = QSet<std::uint32_t>{};
    const QList<SweepTarget> unproven = access.sweepTargets();
    ASSERT_EQ(unproven.size(), 1);
    EXPECT_EQ(unproven[0].appPath, std::nullopt);
    EXPECT_EQ(unproven[0].commandLine, std::nullopt);

    // Once the pid is listed as a holder, both the executable and the command line are filled in.
    fake.holders = QSet<std::uint32_t>{self};
    const QList<SweepTarget> held = access.sweepTargets();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].appPath, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_TRUE(held[0].commandLine);
}

// Window 3 has an empty title and window 5 has no frame, so both drop out. Window 6 is not regular
// and drops out too. Window 4 keeps its blank but non-empty title and is reported minimized.
TEST_F(WindowAccessTest, LiveWindowsAreTheTitledReadableOnes) {
    fake.windows = {window(1, 7, term, QStringLiteral("one")),
                    window(2, 5, editor, QStringLiteral("doc")),
                    window(3, 7, term, QString()),
                    window(4, 7, term, QStringLiteral("   ")),
                    window(5, 7, term, QStringLiteral("gone frame")),
                    window(6, 7, term, QStringLiteral("dock"), false)};
    fake.windows[3].minimized = true;
    // Id 5 is left out on purpose, to stand for a window whose frame can no longer be read.
    for (WindowId id : {1, 2, 3, 4, 6})
        fake.frameOf.insert(id, QRect(id * 10, 0, 300, 200));

    // Results follow the order of the targets given, so editor's window 2 comes before term's
    // windows 1 and 4.
    const QList<LiveWindow> live = access.liveWindows(
        {SweepTarget{5, editor, std::nullopt}, SweepTarget{7, term, std::nullopt}});

    QStringList seen;
    for (const LiveWindow& w : live) {
        seen.append(QStringLiteral("%1:%2:%3:%4")
                        .arg(w.box.id)
                        .arg(w.window.bundleID, w.window.title)
                        .arg(w.isMinimized));
        EXPECT_EQ(w.window.frame, QRectF(w.box.id * 10, 0, 300, 200));
        EXPECT_FALSE(w.documentURL);
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("2:editor:doc:0"), QStringLiteral("1:term:one:0"),
                                 QStringLiteral("4:term:   :1")}));
}

// The requests field lists, in order, the calls the fake is expected to record.
struct ApplyCase {
    const char* name;
    bool minimized;
    QRect frame;
    QStringList requests;
};

class ApplyFrameTest : public WindowAccessTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyFrameTest, WritesInOrder) {
    fake.windows = {window(7, 5, editor)};
    // Starting minimized lets each case show whether unminimize has to come before the move.
    fake.windows[0].minimized = true;
    EXPECT_TRUE(access.applyFrame(GetParam().frame, WindowHandle{7}, GetParam().minimized));
    EXPECT_EQ(fake.requests, GetParam().requests);
    EXPECT_EQ(fake.windows[0].minimized, GetParam().minimized);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApplyFrameTest,
    ::testing::Values(
        ApplyCase{"RestoresBeforeMoving",
                  false,
                  {10, 20, 300, 200},
                  {QStringLiteral("unminimize 7"), QStringLiteral("frame 7 10,20 300x200")}},
        ApplyCase{"MinimisesAfterMoving",
                  true,
                  {10, 20, 300, 200},
                  {QStringLiteral("frame 7 10,20 300x200"), QStringLiteral("minimize 7")}},
        ApplyCase{"NeverBelowOnePixel",
                  true,
                  {10, 20, 0, 0},
                  {QStringLiteral("frame 7 10,20 1x1"), QStringLiteral("minimize 7")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Id 9 is not among the fake's windows, so writing is refused with false and reading gives
// nullopt.
TEST_F(WindowAccessTest, GoneWindowReportsARefusal) {
    EXPECT_FALSE(access.applyFrame({0, 0, 10, 10}, WindowHandle{9}, false));
    EXPECT_EQ(access.readFrame(WindowHandle{9}), std::nullopt);
}

} // namespace
} // namespace vellaro
