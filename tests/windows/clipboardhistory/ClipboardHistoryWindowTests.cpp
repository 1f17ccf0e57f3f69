/*
 * Drives the clipboard history window with Qt test events and direct calls on the controller and
 * view, with the fixture's manual scheduler standing in for time. Each test builds its own
 * HistoryFixture, copies text into the provider, calls show(), and then reads back through the
 * inside(...) accessors: the shown titles, the query, the window to return to and the pasteboard's
 * writes. The paste tests expect this order: the window hides and the target window is activated
 * at once, the pasteboard is written after returnDelay, and a keystroke follows after pasteDelay.
 * The colour tests grab the window as an image and compare pixels with over() and distance().
 */
#include "HistoryFixture.h"

#include "support/LogicalPixels.h"
#include "windows/clipboardhistory/ClipboardHistoryView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::editorWindow;
using test::HistoryFixture;
using test::terminalWindow;

// Composites `top` over an opaque `below` by top's alpha, channel by channel, and returns an
// opaque colour. For example, alpha 0.25, top red 1.0 and below red 0.2 give 0.25 + 0.75 × 0.2 =
// 0.4.
QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * below.redF()),
                            float(a * top.greenF() + (1 - a) * below.greenF()),
                            float(a * top.blueF() + (1 - a) * below.blueF()));
}

// Largest difference over the three 8-bit channels, alpha ignored: (10,20,30) against (12,25,29)
// gives 5. The thresholds below are in these 0..255 steps.
int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// A second show reuses the same window and takes the window active at that moment as the one to
// return to. A show while the history window itself is active keeps the earlier target.
TEST(ClipboardHistoryWindow, ShowsKeepOneWindowAndTheWindowTheUserCameFrom) {
    HistoryFixture f;
    f.focus.active = editorWindow;
    f.controller->show();
    ConsoleWindowFrame* window = f.controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Clipboard History");
    EXPECT_EQ(inside(*f.controller).returnTo(), editorWindow);

    f.focus.active = terminalWindow;
    f.controller->show();
    EXPECT_EQ(f.controller->window(), window);
    EXPECT_EQ(inside(*f.controller).returnTo(), terminalWindow);

    // "History…" again while the history window itself is active.
    f.focus.active = WindowFocus::WindowId(window->winId());
    f.controller->show();
    EXPECT_EQ(inside(*f.controller).returnTo(), terminalWindow);
}

// Closing only hides the window. A copy made while it is closed is read at the next show and is
// filtered by the kept query: "fir" matches "third fir" and "first", but not "second".
TEST(ClipboardHistoryWindow, ClosingKeepsTheQueryAndShowingReadsNewCopies) {
    HistoryFixture f;
    f.clipboard.copyText("first");
    f.controller->show();
    EXPECT_EQ(f.shownTitles(), QStringList{"first"});
    // Copies while it is open show at once.
    f.clipboard.copyText("second");
    EXPECT_EQ(f.shownTitles(), QStringList({"second", "first"}));

    f.view().setQuery("fir");
    f.controller->window()->close();
    EXPECT_FALSE(f.controller->window()->isVisible());
    f.clipboard.copyText("third fir");
    f.controller->show();
    EXPECT_EQ(inside(f.view()).query(), "fir");
    EXPECT_EQ(f.shownTitles(), QStringList({"third fir", "first"}));
}

// The scheme follows the setting at once, even while the window is closed. The palette is checked
// only after the next show, where it must be the dark one.
TEST(ClipboardHistoryWindow, ThemeChosenWhileClosedIsUsedAtTheNextShow) {
    HistoryFixture f;
    f.controller->show();
    f.controller->window()->close();
    f.clipboard.settings.setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(f.controller->window()->scheme(), ColorScheme::dark);
    f.controller->show();
    EXPECT_EQ(f.controller->window()->pal(), Pal::dark());
}

// One entry is already saved and one is still waiting for its save delay, so Clear must remove
// both the sealed file and the pending write.
TEST(ClipboardHistoryWindow, ClearEmptiesEverythingAtOnce) {
    HistoryFixture f;
    int dataSourceChanges = 0;
    f.dataSource->addObserver([&] { ++dataSourceChanges; });
    f.clipboard.copyText("saved");
    f.clipboard.scheduler.advance(ClipboardStore::saveDelay);
    f.settle();
    ASSERT_TRUE(f.sealedFileExists());
    f.clipboard.copyText("pending");
    f.controller->show();
    ASSERT_EQ(f.shownTitles(), QStringList({"pending", "saved"}));

    // Reset here so that only notifications caused by Clear are counted; one or more are accepted.
    dataSourceChanges = 0;
    QTest::mouseClick(inside(f.view()).clearButton(), Qt::LeftButton);
    f.settle();
    EXPECT_TRUE(f.provider->entries().empty());
    EXPECT_TRUE(f.shownTitles().isEmpty());
    EXPECT_EQ(inside(f.view()).emptyText(), "Nothing copied yet");
    EXPECT_GE(dataSourceChanges, 1);
    EXPECT_FALSE(f.sealedFileExists());
    // The save that was pending does not bring the history back.
    f.clipboard.scheduler.advance(ClipboardStore::saveDelay * 2);
    f.settle();
    EXPECT_FALSE(f.sealedFileExists());
}

// The newest copy is listed first, so row 1 is "older". The click hides the window and activates
// the editor at once. One millisecond short of returnDelay nothing has been written; at the full
// delay one write lands, and the keystroke follows pasteDelay later.
TEST(ClipboardHistoryWindow, PasteHidesReturnsThenPastes) {
    HistoryFixture f;
    f.clipboard.copyText("older");
    f.clipboard.copyText("newest");
    f.focus.active = editorWindow;
    f.controller->show();
    // Makes the history window the active one, as it would be once it is mapped.
    f.focus.active = WindowFocus::WindowId(f.controller->window()->winId());
    const std::size_t writesBefore = f.clipboard.pasteboard.writes.size();

    QListView* list = inside(f.view()).list();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());

    EXPECT_FALSE(f.controller->window()->isVisible());
    EXPECT_EQ(f.focus.activated, std::vector<WindowFocus::WindowId>{editorWindow});
    EXPECT_EQ(f.clipboard.pasteboard.writes.size(), writesBefore);
    f.clipboard.scheduler.advance(ClipboardHistoryWindowController::returnDelay -
                                  std::chrono::milliseconds(1));
    EXPECT_EQ(f.clipboard.pasteboard.writes.size(), writesBefore);
    f.clipboard.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(f.clipboard.pasteboard.writes.size(), writesBefore + 1);
    EXPECT_EQ(f.clipboard.pasteboard.writes.back().text->text(), QString("older"));
    f.clipboard.scheduler.advance(ClipboardProvider::pasteDelay);
    EXPECT_EQ(f.clipboard.keys.strokes.size(), 1u);
}

// Return with nothing highlighted keeps the window open. Each pair in `moves` is a key and the row
// expected afterwards: the first Down goes to row 0, Down stops at the last row 2, and Up stops at
// 0.
TEST(ClipboardHistoryWindow, UpAndDownMoveTheHighlightFromTheSearchAndReturnPastesIt) {
    HistoryFixture f;
    for (const char* text : {"first", "second", "third"})
        f.clipboard.copyText(text);
    f.focus.active = editorWindow;
    f.controller->show();
    QLineEdit* search = inside(f.view()).searchField();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(f.controller->window()->isVisible()) << "nothing highlighted, nothing pasted";
    const std::pair<Qt::Key, int> moves[] = {
        {Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
        {Qt::Key_Up, 1},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0},   {Qt::Key_Down, 1},
    };
    for (const auto& [key, row] : moves) {
        QTest::keyClick(search, key);
        EXPECT_EQ(f.view().hoveredRow(), row);
    }
    EXPECT_EQ(search->text(), "") << "the keys do not type into the field";
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_FALSE(f.controller->window()->isVisible());
    f.clipboard.scheduler.advance(ClipboardHistoryWindowController::returnDelay);
    EXPECT_EQ(f.clipboard.pasteboard.content()->text->text(), QString("second"));

    // A search keeps the keys on what it shows.
    f.controller->show();
    // Only "first" matches, so two Downs stay on row 0 and Enter pastes it. `search` is still the
    // same field because the view is reused.
    f.view().setQuery("fir");
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(f.view().hoveredRow(), 0);
    QTest::keyClick(search, Qt::Key_Enter);
    f.clipboard.scheduler.advance(ClipboardHistoryWindowController::returnDelay);
    EXPECT_EQ(f.clipboard.pasteboard.content()->text->text(), QString("first"));
}

TEST(ClipboardHistoryWindow, NoMatchesSitsThirtyPointsBelowTheListTop) {
    HistoryFixture f;
    f.clipboard.copyText("entry");
    f.controller->show();
    f.view().setQuery("nothing like it");
    ASSERT_EQ(inside(f.view()).emptyText(), "No matches");
    ConsoleWindowFrame& window = *f.controller->window();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();

    QListView* list = inside(f.view()).list();
    const int listTop = list->mapTo(&window, QPoint()).y();
    const QRect area =
        test::devicePixels(image, QRect(list->mapTo(&window, QPoint()), list->size()));
    // The first row, from the list's top, where the text differs from the
    // gradient behind it (which changes only from row to row).
    int textTop = -1;
    // Scans downward and stops at the first pixel that differs by more than 40 in any channel from
    // the row's background. The background is sampled one pixel in from the left edge, anew for
    // each row, because the gradient changes with y.
    for (int y = area.top(); y <= area.bottom() && textTop < 0; ++y) {
        const QColor background = image.pixelColor(area.left() + 1, y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (distance(image.pixelColor(x, y), background) > 40) {
                textTop = y;
                break;
            }
        }
    }
    ASSERT_GE(textTop, 0) << "no text drawn";
    const QFontMetricsF metrics(inside(f.view()).emptyLabel()->font());
    // The capitals' tops sit below the line's top by the ascent above them.
    const double expected = listTop + 30 + metrics.ascent() - metrics.capHeight();
    // textTop is counted in image pixels, so dividing by the ratio brings it back to points. Two
    // points of slack cover antialiasing.
    EXPECT_NEAR(textTop / image.devicePixelRatio(), expected, 2) << "list top " << listTop;
}

// The remembered editor is erased from the known clients before the paste, so it must not be
// activated. The paste still goes through, with one keystroke after both delays.
TEST(ClipboardHistoryWindow, AVanishedTargetIsNotActivated) {
    HistoryFixture f;
    f.clipboard.copyText("entry");
    f.focus.active = editorWindow;
    f.controller->show();
    f.focus.clients.erase(editorWindow);
    f.controller->paste(f.provider->entries().front());
    EXPECT_TRUE(f.focus.activated.empty());
    f.clipboard.scheduler.advance(ClipboardHistoryWindowController::returnDelay +
                                  ClipboardProvider::pasteDelay);
    EXPECT_EQ(f.clipboard.keys.strokes.size(), 1u);
}

TEST(ClipboardHistoryWindow, EscapeHides) {
    HistoryFixture f;
    f.controller->show();
    QApplication::setActiveWindow(f.controller->window());
    // The key goes to whichever widget holds focus after activation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f.controller->window()->isVisible());
}

TEST(ClipboardHistoryWindow, HoveredRowAndClearLabelColours) {
    // Each theme gets a fresh fixture, so no state carries over between the two runs.
    for (const ThemeChoice theme : {ThemeChoice::pearl, ThemeChoice::eclipse}) {
        SCOPED_TRACE(int(theme));
        HistoryFixture f;
        f.clipboard.settings.setTheme(theme);
        f.clipboard.copyText("one");
        f.clipboard.copyText("two");
        f.controller->show();
        ConsoleWindowFrame& window = *f.controller->window();
        QCoreApplication::processEvents();
        QListView* list = inside(f.view()).list();
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // Left of the icon, inside the row's rounded fill.
        const QPoint probe =
            list->viewport()->mapTo(&window, QPoint(row.left() + 4, row.top() + 18));

        const QImage plain = window.grab().toImage();
        f.view().setHoveredRow(0);
        const QImage hovered = window.grab().toImage();
        // The hover fill is expected to be accentSoft blended over the unhovered pixel at the same
        // spot, within 2 steps per channel.
        const QColor expected = over(window.pal().accentSoft, test::pixelAt(plain, probe));
        EXPECT_LE(distance(test::pixelAt(hovered, probe), expected), 2);

        // The strongest pixel of the label is the label's colour.
        QPushButton* clear = inside(f.view()).clearButton();
        const QRect label =
            test::devicePixels(plain, QRect(clear->mapTo(&window, QPoint()), clear->size()));
        // Smallest distance from clearColor() over the button's whole area. It starts at 255, the
        // largest possible distance.
        int best = 255;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                best = std::min(
                    best, distance(plain.pixelColor(x, y), ClipboardHistoryView::clearColor()));
        // Small text never fully covers a pixel.
        EXPECT_LE(best, 8);
    }
}

} // namespace
} // namespace vellaro
