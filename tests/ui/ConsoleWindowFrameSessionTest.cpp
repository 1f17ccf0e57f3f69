// A console-style window on a desktop with two monitors side by side (the
// session's one screen split in two by RandR): its first frame opens on the
// monitor with the pointer, where the person works, whichever is primary;
// a frame it kept opens where it was kept.
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/FrameAutosave.h"
#include "platform/session/Notifications.h"
#include "support/FakeAppearance.h"
#include "support/SplitScreen.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"
#include "ui/ConsoleWindowFrame.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

struct FrameOnTwoMonitors : ::testing::Test {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore settings{folder.path(), notifications};
    test::FakeAppearance appearance;
    Defaults defaults{folder.path() + "/defaults.ini"};
    test::XcbTestClient hands;

    // The console keeps its frame under a name; the setup assistant keeps none.
    std::unique_ptr<ConsoleWindowFrame> makeFrame(const QString& frameName) {
        return std::make_unique<ConsoleWindowFrame>(
            ConsoleWindowFrame::Services{settings, appearance, defaults},
            ConsoleWindowFrame::Look{"Vellaro", frameName, {600, 500}, {440, 400}});
    }
    void pointAt(QPoint at) {
        hands.movePointer(at.x(), at.y());
        hands.sync();
        ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == at; }));
    }
    static const QScreen* screenOf(const ConsoleWindowFrame& frame) {
        return QGuiApplication::screenAt(frame.geometry().center());
    }
};

TEST_F(FrameOnTwoMonitors, FirstFrameOnThePointersMonitorAKeptFrameWhereItWas) {
    const test::SplitScreen split;
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::screens().size() == 2; }))
        << "Qt sees " << QGuiApplication::screens().size() << " screens";
    const QScreen* left = QGuiApplication::screenAt(QPoint(100, 100));
    const QScreen* right = QGuiApplication::screenAt(QPoint(1000, 100));
    ASSERT_TRUE(left && right && left != right);
    ASSERT_EQ(QGuiApplication::primaryScreen(), left);

    const struct {
        const char* what;
        QString frameName;
        QPoint pointer;
        const QScreen* expected;
    } firstFrames[] = {
        {"the console, the pointer on the right", "Console", {1000, 450}, right},
        {"the setup assistant, the pointer on the right", QString(), {1100, 200}, right},
        {"the console, the pointer on the left", "Console", {200, 450}, left},
    };
    for (const auto& c : firstFrames) {
        SCOPED_TRACE(c.what);
        defaults.remove(QStringLiteral("Console"));
        pointAt(c.pointer);
        const auto frame = makeFrame(c.frameName);
        EXPECT_EQ(screenOf(*frame), c.expected);
        EXPECT_TRUE(c.expected->availableGeometry().contains(frame->frameGeometry()));
    }

    // Kept on the left: it opens there with the pointer on the right.
    const QRect kept(60, 80, 600, 500);
    defaults.setValue(QStringLiteral("Console"), FrameAutosave::format(kept));
    pointAt({1000, 450});
    EXPECT_EQ(makeFrame(QStringLiteral("Console"))->geometry(), kept);
}

} // namespace
} // namespace vellaro
