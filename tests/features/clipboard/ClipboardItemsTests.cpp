/*
 * Tests ClipboardProvider's menu items, context menus, previews and paste flow through
 * ProviderFixture. The fixture supplies a fake pasteboard, key sender, trust check and front
 * application, plus a manual scheduler and a settable clock. Text copied with copyText is recorded
 * as a history entry. Content placed with pasteboard.copyElsewhere may be recorded or only
 * offered, depending on whether the provider had started and on the content. Paste tests advance
 * the scheduler past pasteDelay and inspect the recorded keystrokes, their times, the pasteboard's
 * content and its writes.
 */
#include "ProviderFixture.h"

#include "model/SymbolCatalog.h"
#include "model/SymbolCatalogTestAccess.h"
#include "platform/input/MacKeyCodes.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::editor;
using test::ProviderFixture;
using test::textContent;

// One row of the table: how many seconds before now the entry was copied, and the text
// relativeTime must give.
struct AgeCase {
    double seconds;
    const char* text;
};

TEST(ClipboardEntryRelativeTime, Table) {
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Ages round down to whole units. Anything under 60 s, including a copy time in the future,
    // reads "just now". 125 s is 2 min, 3599.9 s is still 59 min, and 86399 s is 23 h. Days have
    // no larger unit, so 400 days stay in days.
    const AgeCase cases[] = {
        {-30, "just now"},  {0, "just now"},
        {59.9, "just now"}, {60, "1 min ago"},
        {125, "2 min ago"}, {3599.9, "59 min ago"},
        {3600, "1 h ago"},  {86399, "23 h ago"},
        {86400, "1 d ago"}, {400 * 86400.0, "400 d ago"},
    };
    for (const AgeCase& c : cases) {
        ClipboardEntry entry;
        // Negative seconds put copiedAt after now; working in milliseconds keeps fractional ages
        // such as 59.9 s.
        entry.copiedAt = now.addMSecs(qint64(-c.seconds * 1000));
        EXPECT_EQ(entry.relativeTime(now), QString(c.text)) << c.seconds;
    }
}

QStringList labels(const std::vector<MenuItem>& items) {
    QStringList list;
    for (const MenuItem& item : items)
        list << item.label();
    return list;
}

// Lists the titles of an item's context-menu actions, in order.
QStringList menuTitles(const MenuItem& item) {
    QStringList list;
    for (const MenuAction& action : item.menuActions)
        list << action.title();
    return list;
}

TEST(ClipboardItems, EmptyHistory) {
    ProviderFixture f;
    const auto empty = f.provider->items();
    ASSERT_EQ(labels(empty), QStringList{"Clipboard Is Empty"});
    EXPECT_EQ(empty[0].icon().symbolName(), "doc.on.clipboard");
    // The placeholder item has no action, so choosing it does nothing.
    EXPECT_FALSE(empty[0].action);

    // Blank text on the clipboard counts as none; it is never recorded either.
    f.copyText("  \n");
    EXPECT_EQ(labels(f.provider->items()), QStringList{"Clipboard Is Empty"});
}

TEST(ClipboardItems, EmptyHistoryWithTextOnTheClipboard) {
    // Passing false leaves the provider unstarted, so content placed before start() plays the part
    // of the clipboard at launch.
    ProviderFixture f(false);
    // Copied before launch: offered to paste, never recorded.
    f.pasteboard.copyElsewhere(textContent("on the clipboard"));
    f.start();
    const auto items = f.provider->items();
    ASSERT_EQ(labels(items), QStringList{"Paste as Plain Text"});
    EXPECT_EQ(items[0].preview->text(), "on the clipboard");
    // Choosing the item types one keystroke after pasteDelay, and the history stays empty because
    // the launch content was never recorded.
    items[0].action();
    f.scheduler.advance(ClipboardProvider::pasteDelay);
    EXPECT_EQ(f.keys.strokes.size(), 1u);
    EXPECT_TRUE(f.provider->entries().empty());
}

TEST(ClipboardItems, TwelveEntriesShowFiveAndTheHistory) {
    ProviderFixture f;
    for (int i = 1; i <= 12; ++i)
        f.copyText(QString("entry %1").arg(i));
    const auto items = f.provider->items();
    // Newest first: a plain-text paste of the newest entry, then the five newest entries, then
    // History, whose sublabel counts all twelve.
    EXPECT_EQ(labels(items), QStringList({"Paste as Plain Text", "entry 12", "entry 11", "entry 10",
                                          "entry 9", "entry 8", "History…"}));
    EXPECT_EQ(items[0].icon().symbolName(), "textformat");
    EXPECT_EQ(items[0].preview->text(), "entry 12");
    // The plain-text item has no context menu.
    EXPECT_TRUE(items[0].menuActions.empty());
    EXPECT_EQ(items.back().sublabel, QString("12 items"));
    EXPECT_EQ(items.back().icon().symbolName(), "clock.arrow.circlepath");
    // The History item's action calls the fixture's show-history hook once.
    items.back().action();
    EXPECT_EQ(f.historyShown, 1);
}

TEST(ClipboardItems, OneEntryIsOneItem) {
    ProviderFixture f;
    f.copyText("only");
    // With one entry, the count in the sublabel is singular.
    EXPECT_EQ(f.provider->items().back().sublabel, QString("1 item"));
}

TEST(ClipboardItems, ContextMenusByKind) {
    ProviderFixture f;
    PasteboardContent files;
    files.files = {QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")};
    f.pasteboard.copyElsewhere(files);
    f.copyText("https://example.org");
    f.copyText("some text");
    // Entries are newest first: [0] is "some text", [1] the URL, [2] the files.
    const auto& entries = f.provider->entries();
    ASSERT_EQ(entries.size(), 3u);
    const QStringList pasteAndCopy{"Paste", "Copy Only"};
    // Only text entries also offer Paste as Plain Text.
    EXPECT_EQ(menuTitles(f.provider->menuItem(entries[0])),
              QStringList({"Paste", "Copy Only", "Paste as Plain Text"}));
    EXPECT_EQ(menuTitles(f.provider->menuItem(entries[1])), pasteAndCopy);
    const MenuItem filesItem = f.provider->menuItem(entries[2]);
    EXPECT_EQ(menuTitles(filesItem), pasteAndCopy);
    // A files entry previews the file names one per line, without their folders.
    EXPECT_EQ(filesItem.preview->text(), "a.txt\nb.txt");
    EXPECT_EQ(f.provider->menuItem(entries[1]).preview->text(), "https://example.org");
}

TEST(ClipboardItems, PreviewsStopAtTwelveHundredCharactersAsTheUserSeesThem) {
    ProviderFixture f;
    // 1,199 letters, then a family emoji of several code points across the 1,200th.
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QString text = QString(1199, 'a') + family + "tail";
    f.copyText(text);
    const auto items = f.provider->items();
    // The limit counts characters as the user sees them. The emoji starts at position 1,200, so it
    // is kept whole, and everything after it is dropped.
    const QString expected = QString(1199, 'a') + family;
    EXPECT_EQ(items[0].preview->text(), expected) << "the plain-text item";
    // items[1] is the entry itself; its preview is cut at the same point as the plain-text item's.
    EXPECT_EQ(items[1].preview->text(), expected) << "the entry";
}

TEST(ClipboardItems, AnUnknownSourceHasNoSublabelAndAnUnknownCaption) {
    ProviderFixture f;
    f.copyText("orphan");
    const MenuItem item = f.provider->menuItem(f.provider->entries()[0]);
    // With no front application at copy time, the entry has no sublabel, and its caption reads
    // "Unknown".
    EXPECT_FALSE(item.sublabel);
    EXPECT_EQ(item.previewCaption, QString("Unknown · just now"));
    f.front.front = editor;
    f.copyText("credited");
    // Moving the clock on by 125 s after the copy changes the caption's age to "2 min ago", so the
    // caption is built from the current time each time menuItem is called.
    f.now = f.now.addSecs(125);
    const MenuItem credited = f.provider->menuItem(f.provider->entries()[0]);
    EXPECT_EQ(credited.sublabel, QString("Text Editor"));
    EXPECT_EQ(credited.previewCaption, QString("Text Editor · 2 min ago"));
}

TEST(ClipboardItems, AConcealedClipboardShowsNoPreviewText) {
    ProviderFixture f;
    PasteboardContent secret = textContent("hunter2");
    // Content that carries the concealed type is not recorded; only the paste item is offered, and
    // it has no preview.
    secret.types << "org.nspasteboard.ConcealedType";
    f.pasteboard.copyElsewhere(secret);
    const auto items = f.provider->items();
    ASSERT_EQ(labels(items), QStringList{"Paste as Plain Text"});
    EXPECT_FALSE(items[0].preview);
}

TEST(ClipboardItems, EverySymbolIsInTheCatalog) {
    ProviderFixture f;
    PasteboardContent image;
    image.imageData = QByteArray("not an image");
    image.imageType = PasteboardContent::pngType;
    // The image bytes are not a real image, yet the entry must still use the "photo" symbol.
    f.pasteboard.copyElsewhere(image);
    f.copyText("https://example.org");
    f.copyText("text");
    QStringList symbols{"doc"}; // shown for files when the theme has no icon
    // Collects every item's icon symbol and checks each one against the catalog of known symbols.
    for (const MenuItem& item : f.provider->items())
        symbols << item.icon().symbolName();
    for (const QString& symbol : symbols)
        EXPECT_TRUE(SymbolCatalogTestAccess::knownSymbols().contains(symbol))
            << symbol.toStdString();
    EXPECT_TRUE(symbols.contains("photo"));
}

TEST(ClipboardPaste, OneCtrlVAfterTheDelayWithTheGrant) {
    ProviderFixture f;
    f.copyText("older");
    f.copyText("newest");
    const auto start = f.scheduler.now();
    // Items are: plain-text paste, newest, older. The entry goes onto the pasteboard at once,
    // before any keystroke.
    f.provider->items()[2].action(); // "older"
    EXPECT_EQ(f.pasteboard.content()->text->text(), QString("older"));
    // Nothing at 119 ms and one stroke at 120 ms: the keystroke comes exactly pasteDelay after the
    // choice.
    f.scheduler.advance(119ms);
    EXPECT_TRUE(f.keys.strokes.empty());
    f.scheduler.advance(1ms);
    ASSERT_EQ(f.keys.strokes.size(), 1u);
    EXPECT_EQ(f.keys.strokes[0].keysym, std::uint32_t(XK_v));
    EXPECT_EQ(f.keys.strokes[0].at - start, ClipboardProvider::pasteDelay);
    // More time sends no second stroke. The paste's own pasteboard write is not recorded as a new
    // copy, and the chosen entry keeps its place.
    f.scheduler.advance(2s);
    EXPECT_EQ(f.keys.strokes.size(), 1u);
    EXPECT_EQ(f.titles(), QStringList({"newest", "older"})) << "own write not recorded, not moved";
}

TEST(ClipboardPaste, TheKeystrokeIsTheOneTheWindowInFrontPastesWith) {
    struct Case {
        QStringList windowClass;
        std::uint32_t keysym;
        std::uint16_t modifiers;
        bool primary;
    };
    const std::uint16_t control = MacKeyCodes::xControlMask;
    const std::uint16_t shift = MacKeyCodes::xShiftMask;
    // The focused window's class picks the keystroke. xterm, uxterm and urxvt get Shift+Insert,
    // with the entry also written to the primary selection. The other terminals listed get
    // Ctrl+Shift+V. Everything else, including a window with no class, gets Ctrl+V.
    const Case cases[] = {
        {{"xterm", "XTerm"}, XK_Insert, shift, true},
        {{"uxterm", "UXTerm"}, XK_Insert, shift, true},
        {{"gnome-terminal-server", "Gnome-terminal"}, XK_v, std::uint16_t(control | shift), false},
        {{"urxvt", "URxvt"}, XK_Insert, shift, true},
        {{"lxterminal", "Lxterminal"}, XK_v, std::uint16_t(control | shift), false},
        {{"Alacritty", "Alacritty"}, XK_v, std::uint16_t(control | shift), false},
        {{"st-256color", "st-256color"}, XK_v, std::uint16_t(control | shift), false},
        {{"kitty", "kitty"}, XK_v, std::uint16_t(control | shift), false},
        {{"gedit", "Gedit"}, XK_v, control, false},
        {{"stalonetray", "stalonetray"}, XK_v, control, false},
        {{}, XK_v, control, false},
    };
    for (const Case& c : cases) {
        ProviderFixture f;
        f.keys.windowClass = c.windowClass;
        f.copyText("entry");
        f.copyText("newer");
        // Pastes the older entry, so the test can also check below that pasting does not move it
        // to the top.
        f.provider->paste(f.provider->entries()[1]);
        f.scheduler.advance(ClipboardProvider::pasteDelay);
        const std::string name = c.windowClass.join('/').toStdString();
        ASSERT_EQ(f.keys.strokes.size(), 1u) << name;
        EXPECT_EQ(f.keys.strokes[0].keysym, c.keysym) << name;
        EXPECT_EQ(f.keys.strokes[0].modifiers, c.modifiers) << name;
        // Only the Shift+Insert cases fill the primary selection.
        ASSERT_EQ(f.pasteboard.primary.has_value(), c.primary) << name;
        if (c.primary) {
            EXPECT_EQ(f.pasteboard.primary->text->text(), QString("entry")) << name;
        }
        EXPECT_EQ(f.titles(), QStringList({"newer", "entry"})) << name;
    }
}

TEST(ClipboardPaste, PastesWaitInOrderWhileTheDialHoldsTheKeyboard) {
    ProviderFixture f;
    f.copyText("second");
    f.copyText("first");
    const auto start = f.scheduler.now();
    f.provider->paste(f.provider->entries()[0]);
    f.scheduler.advance(40ms);
    // While the keyboard is grabbed, pastes queue in order and no keystroke is sent. The clipboard
    // still holds the first entry, so the second is not written before the first is typed.
    f.keyboardGrabbed = true; // the dial opened again
    f.provider->pastePlainText("second");
    f.scheduler.advance(1s);
    EXPECT_TRUE(f.keys.strokes.empty()) << "no keystroke reaches the dial";
    EXPECT_EQ(f.pasteboard.content()->text->text(), QString("first"));
    f.keyboardGrabbed = false; // and closed
    f.scheduler.advance(1s);
    ASSERT_EQ(f.keys.strokes.size(), 2u);
    // Once the grab ends, each keystroke is sent with its own entry on the clipboard, in the order
    // they were chosen.
    EXPECT_EQ(f.keys.strokes[0].clipboard, QString("first"));
    EXPECT_EQ(f.keys.strokes[1].clipboard, QString("second"));
    // The first stroke comes within one grab-check interval after the grab ended at 40 ms + 1 s.
    EXPECT_LE(f.keys.strokes[0].at - start, 40ms + 1s + ClipboardProvider::grabCheckInterval)
        << "sent once the grab ended";

    // A grab that never ends: the entry stays on the clipboard, nothing typed.
    f.keyboardGrabbed = true;
    // Waiting past pasteDelay plus grabLongestWait abandons the queued paste: no stroke follows
    // the release, but the entry stays on the clipboard.
    f.provider->pastePlainText("third");
    f.scheduler.advance(ClipboardProvider::pasteDelay + ClipboardProvider::grabLongestWait + 1s);
    f.keyboardGrabbed = false;
    f.scheduler.advance(1s);
    EXPECT_EQ(f.keys.strokes.size(), 2u);
    EXPECT_EQ(f.pasteboard.content()->text->text(), QString("third"));
}

TEST(ClipboardPaste, AChoiceMadeWithinThePasteDelayOfAnotherPastesAfterIt) {
    ProviderFixture f;
    f.copyText("B0-");
    f.copyText("A0-");
    // A second choice made 50 ms into the first's delay does not replace it. The first entry stays
    // on the clipboard until its keystroke, and the second is typed at least pasteDelay later.
    f.provider->paste(f.provider->entries()[0]);
    f.scheduler.advance(50ms);
    f.provider->pastePlainText("B0-");
    EXPECT_EQ(f.pasteboard.content()->text->text(), QString("A0-")) << "the first waits its turn";
    f.scheduler.advance(1s);
    ASSERT_EQ(f.keys.strokes.size(), 2u);
    EXPECT_EQ(f.keys.strokes[0].clipboard, QString("A0-"));
    EXPECT_EQ(f.keys.strokes[1].clipboard, QString("B0-"));
    EXPECT_GE(f.keys.strokes[1].at - f.keys.strokes[0].at, ClipboardProvider::pasteDelay);
}

TEST(ClipboardPaste, AWindowThatLostTheFocusBeforeTheKeystrokeGetsNone) {
    struct Case {
        const char* name;
        std::uint32_t focusedThen;
        std::size_t strokes;
    };
    // Only StillFocused keeps its stroke. When the focus moves to another window or to none before
    // the delay ends, nothing is typed, but the chosen entry stays on the clipboard in every case.
    const Case cases[] = {
        {"StillFocused", 0x200001, 1},
        {"ClosedFocusWentBehind", 0x400007, 0},
        {"ClosedFocusWentNowhere", 0, 0},
    };
    for (const Case& c : cases) {
        ProviderFixture f;
        f.copyText("entry");
        f.copyText("newer");
        f.provider->paste(f.provider->entries()[1]);
        f.keys.focused = c.focusedThen;
        f.scheduler.advance(1s);
        EXPECT_EQ(f.keys.strokes.size(), c.strokes) << c.name;
        EXPECT_EQ(f.pasteboard.content()->text->text(), QString("entry")) << c.name;
    }
}

TEST(ClipboardPaste, WithoutTheGrantTheEntryIsOnlyCopied) {
    ProviderFixture f;
    // Without the grant, both kinds of paste only write the pasteboard, and the later plain-text
    // write wins. Neither write adds an entry to the history.
    f.trust.trusted = false;
    f.copyText("entry");
    f.provider->paste(f.provider->entries()[0]);
    f.provider->pastePlainText("plain");
    f.scheduler.advance(1s);
    EXPECT_TRUE(f.keys.strokes.empty());
    EXPECT_EQ(f.pasteboard.content()->text->text(), QString("plain"));
    EXPECT_EQ(f.titles(), QStringList{"entry"});
}

TEST(ClipboardPaste, CopyWritesEachKindAsRecorded) {
    ProviderFixture f;
    PasteboardContent files;
    files.files = {QUrl::fromLocalFile("/tmp/a.txt")};
    f.pasteboard.copyElsewhere(files);
    PasteboardContent image;
    image.imageData = QByteArray("tiff bytes");
    image.imageType = PasteboardContent::tiffType;
    f.pasteboard.copyElsewhere(image);
    // Newest first, so the image entry is written before the files entry. Each is written back in
    // the form it was recorded, and neither write is recorded again.
    for (const auto& entry : std::vector(f.provider->entries()))
        f.provider->copy(entry);
    ASSERT_EQ(f.pasteboard.writes.size(), 2u);
    EXPECT_EQ(f.pasteboard.writes[0].imageData, QByteArray("tiff bytes"));
    EXPECT_EQ(f.pasteboard.writes[0].imageType, "public.tiff");
    EXPECT_EQ(f.pasteboard.writes[1].files, files.files);
    f.scheduler.advance(1s);
    EXPECT_EQ(f.provider->entries().size(), 2u);
}

} // namespace
} // namespace vellaro
