// The clipboard history window as a person meets it under the session's
// window manager, every step clicked and typed with XTest at live geometry
// and looked at on screen: it paints as it maps, the search narrows the list,
// a clicked row hides the window and is pasted, the query is kept for the
// next show, and "Clear" empties the list and removes the sealed file.
// Screenshots in light and dark go to the build folder.
#include "HistoryFixture.h"

#include "support/InReach.h"
#include "support/RealWindow.h"
#include "support/ScaledScreen.h"
#include "support/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;

struct ClipboardHistoryRealWindow : ::testing::Test, test::HistoryFixture {
    std::unique_ptr<RealWindow> shown;

    // Opens the window as "History…" does and waits until it is painted.
    void open(const char* step) {
        controller->show();
        shown = std::make_unique<RealWindow>(*controller->window());
        ASSERT_TRUE(shown->map())
            << step << ": black share " << RealWindow::blackShare(shown->pixels()) << " "
            << shown->screenshot(QStringLiteral("clipboard-history-unpainted")).toStdString();
    }
    // The centre of shown row `row`, in the list's viewport.
    QPointF rowCentre(int row) const {
        QListView& list = *inside(view()).list();
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    // Waits until the screen shows the window's new state, `part` included,
    // then keeps it.
    void step(const QString& name, const QWidget& part) {
        ASSERT_TRUE(shown->waitPainted(part)) << name.toStdString();
        shown->screenshot(QStringLiteral("clipboard-history-") + name);
    }
};

TEST_F(ClipboardHistoryRealWindow, SearchPasteAndClearInTheRealWindow) {
    for (const char* text : {"alpha note", "beta list", "gamma code"})
        clipboard.copyText(text);
    clipboard.scheduler.advance(ClipboardStore::saveDelay);
    settle();
    ASSERT_TRUE(sealedFileExists());
    focus.active = test::editorWindow;

    open("first show");
    ASSERT_EQ(shownTitles(), QStringList({"gamma code", "beta list", "alpha note"}));
    EXPECT_TRUE(RealWindow::hasInk(shown->pixels(*inside(view()).list()->viewport())));
    step("light", *inside(view()).list()->viewport());

    // The search field has the keyboard as the window opens.
    ASSERT_TRUE(waitUntil([&] { return inside(view()).searchField()->hasFocus(); }));
    shown->type("beta");
    ASSERT_TRUE(waitUntil([&] { return shownTitles() == QStringList{"beta list"}; }))
        << shownTitles().join(", ").toStdString();
    step("search-light", *inside(view()).list()->viewport());

    const std::size_t writesBefore = clipboard.pasteboard.writes.size();
    shown->click(*inside(view()).list()->viewport(), rowCentre(0));
    ASSERT_TRUE(waitUntil([&] { return !controller->window()->isVisible(); }))
        << "a clicked row hides the window";
    EXPECT_EQ(focus.activated, std::vector<WindowFocus::WindowId>{test::editorWindow});
    clipboard.scheduler.advance(ClipboardHistoryWindowController::returnDelay);
    ASSERT_EQ(clipboard.pasteboard.writes.size(), writesBefore + 1);
    EXPECT_EQ(clipboard.pasteboard.writes.back().text->text(), QStringLiteral("beta list"));

    // Shown again in dark: the query stands, and erasing it brings every entry back.
    clipboard.settings.setTheme(ThemeChoice::eclipse);
    open("second show");
    EXPECT_EQ(inside(view()).query(), QStringLiteral("beta"));
    step("search-dark", *inside(view()).list()->viewport());
    shown->key("ctrl+a");
    shown->key("BackSpace");
    ASSERT_TRUE(waitUntil([&] { return shownTitles().size() == 3; }));
    step("dark", *inside(view()).list()->viewport());

    shown->click(*inside(view()).clearButton());
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return shownTitles().isEmpty() && !sealedFileExists();
    })) << "Clear empties the list and the file";
    EXPECT_TRUE(provider->entries().empty());
    ASSERT_TRUE(shown->waitPainted());
    EXPECT_TRUE(waitUntil([&] {
        return RealWindow::hasInk(shown->pixels(*inside(view()).emptyLabel()));
    })) << inside(view()).emptyText().toStdString()
        << " is not on screen";
    step("cleared-dark", *inside(view()).emptyLabel());
}

// Escape typed on the keyboard closes the window, from its search field
// as from its list, as its close button does.
TEST_F(ClipboardHistoryRealWindow, EscapeClosesIt) {
    clipboard.copyText("alpha note");
    open("first show");
    ASSERT_TRUE(waitUntil([&] { return inside(view()).searchField()->hasFocus(); }));
    shown->key("Escape");
    EXPECT_TRUE(waitUntil([&] { return !controller->window()->isVisible(); }));

    open("second show");
    inside(view()).list()->setFocus(Qt::TabFocusReason);
    shown->key("Escape");
    EXPECT_TRUE(waitUntil([&] { return !controller->window()->isVisible(); }));
}

// On a laptop's screen scaled to 150 % and 200 %, and a 1920x1080 one at
// 200 %, the history opens inside the screen, title bar and all, its search
// field, "Clear" and list shown whole. A screenshot of each goes to the
// build folder.
struct ClipboardHistoryOnScaledScreens : ::testing::Test, test::HistoryFixture {};

TEST_F(ClipboardHistoryOnScaledScreens, OpensInsideTheScreenEverythingInReach) {
    const std::optional<test::ScaledScreen> screen = test::ScaledScreen::current();
    if (!screen) {
        for (const test::ScaledScreen& row : test::ScaledScreen::smallRooms())
            EXPECT_TRUE(row.runTest(QStringLiteral(
                "ClipboardHistoryOnScaledScreens.OpensInsideTheScreenEverythingInReach")))
                << row.name();
        return;
    }
    for (const char* text : {"alpha note", "beta list", "gamma code"})
        clipboard.copyText(text);
    settle();
    controller->show();
    QWidget& window = *controller->window();
    RealWindow shown(window);
    ASSERT_TRUE(shown.map());
    EXPECT_TRUE(screen->showsWhole(window));
    EXPECT_TRUE(test::inReach(window, *inside(view()).searchField()));
    EXPECT_TRUE(test::inReach(window, *inside(view()).clearButton()));
    QListView& list = *inside(view()).list();
    EXPECT_TRUE(test::inReach(window, list));
    EXPECT_GE(list.viewport()->height(), list.visualRect(list.model()->index(0, 0)).height())
        << "room for a row at least";
    shown.screenshot(QStringLiteral("clipboard-history-%1x%2-at-%3")
                         .arg(screen->size.width())
                         .arg(screen->size.height())
                         .arg(screen->scale));
}

} // namespace
} // namespace vellaro
