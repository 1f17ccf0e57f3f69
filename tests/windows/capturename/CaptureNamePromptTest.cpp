/*
 * Tests CaptureNamePrompt through its window, with no real desktop involved. The fixture's count
 * function returns `saved`, and its capture function appends each name to `captured`. open() shows
 * the prompt and returns its window through the test access helper, while settle() runs deferred
 * deletions, so a QPointer can prove a dropped window is really gone. The tests cover the proposed
 * name, texts, window flags and accessible names, fitting the screen, the tab order, blank and
 * trimmed names, and when showing again reuses the window or builds a new one.
 */
#include "windows/capturename/CaptureNamePrompt.h"

#include "support/ConsoleFrameFixture.h"
#include "windows/capturename/CaptureNameControls.h"
#include "windows/capturename/CaptureNamePromptTestAccess.h"
#include "windows/capturename/CaptureNameView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Both the settings the prompt reads and the frame come from ConsoleFrameFixture.
class CaptureNamePromptTest : public ::testing::Test, public test::ConsoleFrameFixture {
protected:
    // With three saved workspaces, the prompt proposes "Workspace 4", that is, the count plus one.
    qsizetype saved = 3;
    QStringList captured;
    // Declared after `saved` and `captured`, so the callbacks capture members that already exist.
    CaptureNamePrompt prompt{frame(), [this] { return saved; },
                             [this](const QString& name) { captured << name; }};

    CaptureNameView* window() const { return inside(prompt).window(); }
    CaptureNameView& open() {
        prompt.show();
        EXPECT_TRUE(window());
        return *window();
    }
    // Lets the dropped window's deferred deletion run.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // A dropped window goes before the settings it follows.
    void TearDown() override { settle(); }
};

TEST_F(CaptureNamePromptTest, ProposesTheNextNumberedName) {
    CaptureNameView& view = open();
    EXPECT_EQ(test::nameField(view)->text(), QStringLiteral("Workspace 4"));
    EXPECT_EQ(test::nameField(view)->placeholderText(), QStringLiteral("Workspace name"));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Capture Workspace"));
    // Only a close button in the title bar: minimise and maximise are off.
    EXPECT_FALSE(view.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(view.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Capture the current window setup")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Running apps, their windows, positions, and open documents are saved so this "
        "arrangement can be restored later.")));
    EXPECT_TRUE(test::captureButton(view)->isEnabled());
    // What accessibility tools read out.
    EXPECT_EQ(test::nameField(view)->accessibleName(), QStringLiteral("Workspace name"));
    EXPECT_EQ(test::cancelButton(view)->accessibleName(), QStringLiteral("Cancel"));
    EXPECT_EQ(test::captureButton(view)->accessibleName(), QStringLiteral("Capture"));

    // The output folder is created if it is missing. The picture is for looking at, and the test
    // does not check whether the save succeeded.
    QDir().mkpath(QStringLiteral(VELLARO_TEST_OUTPUT_DIR));
    view.grab().save(QStringLiteral(VELLARO_TEST_OUTPUT_DIR "/capture-prompt.png"));
}

// Wide enough for its heading and buttons, tall enough for the wrapped
// explanation, within the screen, in every font and at every scale.
TEST_F(CaptureNamePromptTest, FitsItsTextAndTheScreen) {
    CaptureNameView& view = open();
    EXPECT_GE(view.width(), CaptureNameView::designWidth);
    EXPECT_LE(view.width(), view.room().width());
    EXPECT_LE(view.height(), view.room().height());
    QList<QWidget*> controls{test::nameField(view), test::cancelButton(view),
                             test::captureButton(view)};
    for (QLabel* label : view.findChildren<QLabel*>())
        controls << label;
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " " +
                     control->metaObject()->className());
        const QRect placed(control->mapTo(&view, QPoint()), control->size());
        EXPECT_TRUE(view.rect().contains(placed));
        // A wrapping label needs the height it asks for at its actual width. Other controls need
        // the height of their size hint.
        const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                        : control->sizeHint().height();
        EXPECT_GE(control->height(), needed);
        // A control with a fixed horizontal policy must get exactly its size hint.
        if (control->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            EXPECT_EQ(control->size(), control->sizeHint());
    }
}

// Tab goes from the field to Cancel, then to Capture; Return presses the
// button in focus.
TEST_F(CaptureNamePromptTest, TabReachesTheButtons) {
    CaptureNameView& view = open();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(test::nameField(view)->hasFocus());
    // Tab is sent to whatever has focus, so each step follows the view's real tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(test::cancelButton(view)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(test::captureButton(view)->hasFocus());
    // Backtab moves from Capture back to Cancel, so the Return that follows presses Cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window(), nullptr) << "Return on Cancel cancels";
    EXPECT_TRUE(captured.isEmpty());
    settle();

    CaptureNameView& again = open();
    QApplication::setActiveWindow(&again);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Two Tabs from the field reach Capture, and Space presses it. `saved` is still 3, so the
    // proposed "Workspace 4" is captured.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(captured, QStringList{QStringLiteral("Workspace 4")}) << "Space on Capture captures";
}

TEST_F(CaptureNamePromptTest, ABlankNameCannotBeCaptured) {
    // These are the empty string, spaces, tabs, and a no-break space with an em space. Each must
    // count as blank. Every pass opens a new window, because Escape drops the one before.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \t"),
                                 QStringLiteral("\u00a0 \u2003")}) {
        SCOPED_TRACE(blank.toStdString());
        CaptureNameView& view = open();
        test::nameField(view)->setText(blank);
        EXPECT_FALSE(test::captureButton(view)->isEnabled());
        QTest::keyClick(test::nameField(view), Qt::Key_Return);
        // Both the main Return key and the keypad Enter are ignored while the name is blank.
        QTest::keyClick(test::nameField(view), Qt::Key_Enter);
        EXPECT_EQ(window(), &view) << "Return does nothing";
        QPointer<CaptureNameView> dropped = &view;
        QTest::keyClick(test::nameField(view), Qt::Key_Escape);
        EXPECT_EQ(window(), nullptr) << "Escape cancels";
        settle();
        EXPECT_FALSE(dropped);
    }
    EXPECT_TRUE(captured.isEmpty());
}

TEST_F(CaptureNamePromptTest, CapturesTheTrimmedName) {
    CaptureNameView& view = open();
    // Only the ends are trimmed, including the trailing no-break space. The double space inside
    // the name survives, giving "Morning  desk".
    test::nameField(view)->setText(QStringLiteral(" \tMorning  desk \u00a0"));
    EXPECT_TRUE(test::captureButton(view)->isEnabled());
    QTest::keyClick(test::nameField(view), Qt::Key_Return);
    EXPECT_EQ(captured, QStringList{QStringLiteral("Morning  desk")});
    EXPECT_EQ(window(), nullptr);
    settle();

    test::nameField(open())->setText(QStringLiteral("  Evening "));
    // The same trimming applies when capturing by mouse click rather than by key.
    QTest::mouseClick(test::captureButton(*window()), Qt::LeftButton);
    EXPECT_EQ(captured, (QStringList{QStringLiteral("Morning  desk"), QStringLiteral("Evening")}));
}

TEST_F(CaptureNamePromptTest, ReopensOrRebuildsAsItWasLeft) {
    // Shown again while open: the same window with what was typed.
    CaptureNameView* first = &open();
    test::nameField(*first)->setText(QStringLiteral("Half typed"));
    EXPECT_EQ(&open(), first);
    EXPECT_EQ(test::nameField(*first)->text(), QStringLiteral("Half typed"));

    // Closed from the title bar: kept, with its old text and old default.
    first->close();
    EXPECT_FALSE(first->isVisible());
    // The count changes while the window is closed. Because the window is reused, it keeps "Half
    // typed" instead of proposing "Workspace 6".
    saved = 5;
    EXPECT_EQ(&open(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(test::nameField(*first)->text(), QStringLiteral("Half typed"));

    // After Cancel: a new window, counted afresh.
    QPointer<CaptureNameView> cancelled = first;
    test::cancelButton(*first)->click();
    settle();
    EXPECT_FALSE(cancelled);
    // Cancel dropped the window, so the new one counts afresh: 5 saved gives "Workspace 6".
    EXPECT_EQ(test::nameField(open())->text(), QStringLiteral("Workspace 6"));

    // After Capture, with the capture counted in between.
    test::captureButton(*window())->click();
    // The count is raised after the capture and before the reopen, as a store holding the new
    // workspace would be. The next proposal is therefore "Workspace 7".
    saved = 6;
    settle();
    EXPECT_EQ(test::nameField(open())->text(), QStringLiteral("Workspace 7"));
    EXPECT_EQ(captured, QStringList{QStringLiteral("Workspace 6")});
}

} // namespace
} // namespace vellaro
