// The update window as a person meets it under the session's window
// manager: it paints as soon as it maps and again when it grows for a new
// phase (never black or stale until moved), and its buttons answer the real
// pointer. Screenshots in light and dark go to the build folder.
#include "UpdateRootViewTestAccess.h"
#include "UpdateWindowFixture.h"

#include "support/RealWindow.h"
#include "support/WaitUntil.h"
#include "updates/UpdateButton.h"
#include "updates/UpdateRootView.h"
#include "updates/UpdateViewModel.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;
using Access = UpdateRootViewTestAccess;

struct UpdateRealWindow : ::testing::Test, test::UpdateWindowFixture {
    QStringList received;

    UpdateRealWindow() {
        model.parkCancelAction([this] { received << "cancel"; });
        model.parkAcknowledge([this] { received << "acknowledge"; });
        model.parkUpdateReply([this](UpdateChoice choice) {
            received << QStringLiteral("update %1").arg(int(choice));
        });
    }
    UpdateRootView& window() const { return *controller.window(); }
    // Shows the window as "Check Now" does and waits until it is painted on screen.
    void present(const char* step) {
        controller.show();
        RealWindow shown(window());
        ASSERT_TRUE(shown.map()) << step << ": black share "
                                 << RealWindow::blackShare(shown.pixels());
    }
};

TEST_F(UpdateRealWindow, PaintsAtOnceAndAnswersThePointer) {
    model.setPhase(UpdatePhase::checking);
    present("checking");
    RealWindow shown(window());
    shown.screenshot("update-checking-light");

    model.setFoundVersion(QStringLiteral("1.1"));
    model.setExpectedLength(12'000'000);
    model.setPhase(UpdatePhase::found);
    ASSERT_TRUE(
        waitUntil([&] { return Access::button(window(), QStringLiteral("Later")) != nullptr; }));
    ASSERT_TRUE(shown.waitPainted());
    // The window grew for the new phase: all of it shows the new content.
    EXPECT_TRUE(waitUntil([&] {
        return RealWindow::hasInk(shown.pixels(*Access::primaryButton(window())));
    })) << shown.screenshot("update-found-unpainted").toStdString();
    shown.screenshot("update-found-light");
    shown.click(*Access::button(window(), QStringLiteral("Later")));
    ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    EXPECT_EQ(received, QStringList{"update 2"});

    model.setPhase(UpdatePhase::upToDate);
    settings.setTheme(ThemeChoice::eclipse);
    present("up to date");
    shown.screenshot("update-up-to-date-dark");
    shown.click(*Access::button(window(), QStringLiteral("OK")));
    ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    EXPECT_EQ(received, (QStringList{"update 2", "acknowledge"}));
}

// A copy its installer updates: the window says so in both themes and its
// one button closes it.
TEST_F(UpdateRealWindow, ACopyItsInstallerUpdatesIsToldSoInBothThemes) {
    controls.updatable = false;
    for (const ThemeChoice theme : {ThemeChoice::pearl, ThemeChoice::eclipse}) {
        // As the updater does for each check that ends so.
        model.parkAcknowledge([this] { received << "acknowledge"; });
        model.setErrorMessage(QStringLiteral("this copy cannot update itself"));
        model.setPhase(UpdatePhase::error);
        settings.setTheme(theme);
        present(theme == ThemeChoice::pearl ? "installer updates, light"
                                            : "installer updates, dark");
        RealWindow shown(window());
        ASSERT_NE(Access::button(window(), QStringLiteral("OK")), nullptr);
        EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*Access::primaryButton(window()))));
        // The title is longer than one line at the window's fixed width: it shows whole.
        for (const QLabel* label : window().findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text() != Access::title(window()))
                continue;
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), label->height());
            EXPECT_LE(needed.width(), label->width());
        }
        shown.screenshot(theme == ThemeChoice::pearl ? "update-installer-updates-light"
                                                     : "update-installer-updates-dark");
        shown.click(*Access::button(window(), QStringLiteral("OK")));
        ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    }
    EXPECT_EQ(received, (QStringList{"acknowledge", "acknowledge"}));
}

} // namespace
} // namespace vellaro
