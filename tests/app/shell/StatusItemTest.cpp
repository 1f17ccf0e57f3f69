/*
 * Checks the tray item's menu, its left-click handling, the hint retitled on each open, and the
 * turning mark driven tick by tick through a ManualScheduler. The fixture builds the item only on
 * the first call to item(), so a test can set the hint, reduced motion, status-area flag or
 * console first. The item's lambdas read those fields through this, so changes made after
 * construction are seen at the next tick or menu open. Private state is read through
 * inside(item()).
 */
#include "app/shell/StatusItem.h"
#include "app/shell/AppServices.h"
#include "app/shell/ConsoleWindowService.h"
#include "app/shell/SetupAssistant.h"
#include "app/shell/UpdateService.h"

#include "MissingWindows.h"
#include "app/shell/StatusItemTestAccess.h"
#include "support/ManualScheduler.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::MissingConsole;
using test::MissingSetupAssistant;
using test::MissingUpdates;

class StatusItemTest : public ::testing::Test {
protected:
    // Later calls return the same item, so fields changed after the first call are seen only
    // through the lambdas, not at construction.
    StatusItem& item() {
        if (!item_) {
            // The lambdas capture this, so hint, reduceMotion and statusArea are read afresh each
            // time the item asks; opened counts calls to the open callback.
            item_ = std::make_unique<StatusItem>(StatusItem::Services{
                scheduler, *console, setupAssistant, updates, [this] { ++opened; },
                [this] { return hint; }, [this] { return reduceMotion; }, [] { return false; },
                [this] { return statusArea; }});
        }
        return *item_;
    }

    test::ManualScheduler scheduler;
    MissingConsole missing;
    MissingSetupAssistant setupAssistant;
    MissingUpdates updates;
    // Points at the Missing console by default; a test can point it at a real ConsoleWindowService
    // before item() is first called.
    SettingsConsole* console = &missing;
    // This text is expected as the second, disabled menu entry.
    QString hint = QStringLiteral("Open: Forward button (9) or Ctrl+Alt+Space");
    bool reduceMotion = false;
    bool statusArea = true;
    int opened = 0;
    std::unique_ptr<StatusItem> item_;
};

TEST_F(StatusItemTest, MenuEntriesInOrderWithLaterFeaturesDisabled) {
    struct Entry {
        QString text;
        bool enabled;
        QKeySequence shortcut;
    };
    // Empty text marks a separator. With the Missing services, Settings, Setup and Check for
    // Updates are disabled.
    const std::vector<Entry> expected{
        {"Open Vellaro at Pointer", true, {}},
        {"Open: Forward button (9) or Ctrl+Alt+Space", false, {}},
        {"", true, {}},
        {"Settings…", false, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Setup…", false, {}},
        {"Check for Updates…", false, {}},
        {"", true, {}},
        {"Quit Vellaro", true, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    const QList<QAction*> actions = item().menu()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->text(), expected[i].text);
        EXPECT_EQ(actions[i]->isEnabled(), expected[i].enabled);
        EXPECT_EQ(actions[i]->shortcut(), expected[i].shortcut);
    }
    // The tray icon's context menu is the very same menu object.
    EXPECT_EQ(item().statusItem()->contextMenu(), item().menu());

    // Triggering "Open Vellaro at Pointer" runs the open callback once.
    actions[0]->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(StatusItemTest, SettingsEntryFollowsTheConsole) {
    AppServices app;
    ConsoleWindowService real(app); // not shown, so nothing is built
    console = &real;
    const QList<QAction*> actions = item().menu()->actions();
    EXPECT_EQ(actions[3]->text(), "Settings…");
    EXPECT_TRUE(actions[3]->isEnabled());
}

TEST_F(StatusItemTest, ALeftClickOpensTheSameMenu) {
    // A Trigger activation (a left click) pops up the menu; a DoubleClick pops up nothing.
    Q_EMIT item().statusItem()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(QApplication::activePopupWidget(), item().menu());
    item().menu()->close();
    Q_EMIT item().statusItem()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(StatusItemTest, HintIsRetitledWhenTheMenuOpens) {
    item();
    // The hint changes after construction; only aboutToShow pulls the new text into the hint
    // entry.
    hint = QStringLiteral("Open: Alt+Space is taken by another app");
    Q_EMIT item().menu()->aboutToShow();
    EXPECT_EQ(inside(item()).hintItem()->text(), hint);
}

TEST_F(StatusItemTest, MarkTurnsEveryTickAndRestsUnderReducedMotion) {
    item();
    // Four ticks give 3.0 degrees, so each tick adds 0.75.
    scheduler.advance(StatusItem::tickInterval * 4);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 3.0);

    reduceMotion = true;
    // The first tick under reduced motion puts the mark back at 0, and further ticks leave it
    // there.
    scheduler.advance(StatusItem::tickInterval);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 0.0); // snaps back to rest
    scheduler.advance(StatusItem::tickInterval * 10);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 0.0);

    reduceMotion = false;
    scheduler.advance(StatusItem::tickInterval);
    // Turning starts again from rest: one tick gives 0 + 0.75.
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 0.75); // resumes from rest
}

TEST_F(StatusItemTest, WithoutAStatusAreaNoTimerRuns) {
    // With no status area at construction, no tick is scheduled and advancing time leaves the mark
    // at 0.
    statusArea = false;
    EXPECT_FALSE(item().hasStatusArea());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(StatusItem::tickInterval * 4);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 0.0);
}

// A panel started or stopped while Vellaro runs: the mark's timer follows it.
TEST_F(StatusItemTest, TheTimerFollowsATrayThatComesAndGoes) {
    statusArea = false;
    item();
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // Gaining the status area starts the timer: two ticks give 1.5 degrees.
    item().statusAreaChanged(true);
    EXPECT_TRUE(item().hasStatusArea());
    scheduler.advance(StatusItem::tickInterval * 2);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 1.5);
    item().statusAreaChanged(true); // told twice: still one timer
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // Losing it cancels the timer; the mark keeps its 1.5 rather than returning to rest.
    item().statusAreaChanged(false);
    EXPECT_FALSE(item().hasStatusArea());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(StatusItem::tickInterval * 4);
    EXPECT_DOUBLE_EQ(inside(item()).markAngle(), 1.5);
}

TEST_F(StatusItemTest, MarkAngleWrapsBelow360) {
    item();
    // 479 steps of 0.75 reach 359.25; the 480th reaches 360, which wraps to 0. Then 359.5 + 0.75 =
    // 360.25 wraps to 0.25. EXPECT_NEAR allows for rounding in the repeated sums.
    for (int i = 0; i < 479; ++i)
        item().advanceMark(0.75);
    EXPECT_NEAR(inside(item()).markAngle(), 359.25, 1e-9);
    item().advanceMark(0.75);
    EXPECT_NEAR(inside(item()).markAngle(), 0.0, 1e-9);
    item().advanceMark(359.5);
    item().advanceMark(0.75);
    EXPECT_NEAR(inside(item()).markAngle(), 0.25, 1e-9);
}

} // namespace
} // namespace vellaro
