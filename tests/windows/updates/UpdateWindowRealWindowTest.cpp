// The update window as a person meets it under the session's window
// manager: it paints as soon as it maps and again when it grows for a new
// phase (never black or stale until moved), and its buttons answer the real
// pointer. Screenshots in light and dark go to the build folder.
#include "UpdateRootViewTestAccess.h"
#include "UpdateWindowFixture.h"

#include "support/RealWindow.h"
#include "support/WaitUntil.h"
#include "windows/updates/UpdateButton.h"
#include "windows/updates/UpdateRootView.h"
#include "windows/updates/UpdateViewModel.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // Every text shown fits its label: none is cut at the window's fixed width.
    void expectTextWhole(const std::string& step) const {
        for (const QLabel* label : window().findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, label->width(), 1000), label->wordWrap() ? int(Qt::TextWordWrap) : 0,
                label->text());
            EXPECT_LE(needed.height(), label->height())
                << step << ": " << label->text().toStdString();
            EXPECT_LE(needed.width(), label->width())
                << step << ": " << label->text().toStdString();
        }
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

// Escape typed on the keyboard closes the window, as its close button does:
// the phase's question stays unanswered.
TEST_F(UpdateRealWindow, EscapeClosesIt) {
    model.setFoundVersion(QStringLiteral("1.1"));
    model.setPhase(UpdatePhase::found);
    present("found");
    RealWindow shown(window());
    shown.key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    EXPECT_EQ(received, QStringList{});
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
        expectTextWhole("installer updates");
        shown.screenshot(theme == ThemeChoice::pearl ? "update-installer-updates-light"
                                                     : "update-installer-updates-dark");
        shown.click(*Access::button(window(), QStringLiteral("OK")));
        ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    }
    EXPECT_EQ(received, (QStringList{"acknowledge", "acknowledge"}));
}

// Every screen an update passes through, as the window grows and shrinks
// from one to the next in each theme: painted on screen, its texts whole and
// its primary button (where it has one) drawn.
TEST_F(UpdateRealWindow, EveryScreenOfAnUpdateShowsWholeInBothThemes) {
    struct Screen {
        const char* name;
        UpdatePhase phase;
        std::function<void(UpdateViewModel&)> prepare;
    };
    const std::vector<Screen> screens{
        {"found-with-notes", UpdatePhase::found,
         [](UpdateViewModel& m) {
             m.setNotes({ReleaseNotes::parse(
                 QStringLiteral("<h2>1.1</h2><h3>New</h3><ul><li>The dial opens faster on large "
                                "monitors</li><li>Clipboard history keeps pinned entries "
                                "across restarts</li></ul>"),
                 QStringLiteral("1.1"))});
         }},
        {"downloading", UpdatePhase::downloading,
         [](UpdateViewModel& m) { m.setReceivedLength(4'500'000); }},
        {"extracting", UpdatePhase::extracting,
         [](UpdateViewModel& m) { m.setExtractProgress(0.4); }},
        {"ready-to-install", UpdatePhase::readyToInstall, [](UpdateViewModel&) {}},
        {"installing", UpdatePhase::installing, [](UpdateViewModel&) {}},
        {"failed", UpdatePhase::error,
         [](UpdateViewModel& m) {
             m.setErrorMessage(QStringLiteral("The download's signature did not match the "
                                              "one published for this release."));
         }},
    };
    model.setFoundVersion(QStringLiteral("1.1"));
    model.setExpectedLength(12'000'000);
    for (const ThemeChoice theme : {ThemeChoice::pearl, ThemeChoice::eclipse}) {
        settings.setTheme(theme);
        for (const Screen& screen : screens) {
            const std::string step =
                std::string(screen.name) + (theme == ThemeChoice::pearl ? "-light" : "-dark");
            screen.prepare(model);
            model.setPhase(screen.phase);
            present(step.c_str());
            RealWindow shown(window());
            ASSERT_TRUE(shown.waitPainted()) << step;
            expectTextWhole(step);
            if (const UpdateButton* primary = Access::primaryButton(window())) {
                EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*primary))) << step;
            }
            if (const ProgressCapsule* capsule = Access::capsule(window())) {
                EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*capsule), 1)) << step;
            }
            shown.screenshot(QStringLiteral("update-") + QString::fromStdString(step));
        }
        controller.orderOut();
        ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }));
    }
}

} // namespace
} // namespace vellaro
