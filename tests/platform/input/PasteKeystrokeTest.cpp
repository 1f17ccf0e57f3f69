/*
 * Tests which paste keystroke pasteKeystrokeFor picks from a window's class names. Also tests how
 * windowClassNames splits the raw class property, which is NUL-separated bytes, into those names.
 */
#include "platform/input/PasteKeystroke.h"

#include <gtest/gtest.h>

#include <string>

namespace vellaro {
namespace {

using namespace std::string_literals;

TEST(PasteKeystroke, EachTerminalGetsTheKeyThatPastesThere) {
    struct Case {
        std::string wmClass; // as the property holds it
        PasteKeystroke expected;
    };
    // The s suffix makes std::string keep the embedded NULs, so each property keeps its exact
    // bytes. "rxvt" with class "XTerm" still gets Shift+Insert. An unknown class such as "gedit",
    // or an empty property, falls back to Control+V.
    const Case cases[] = {
        {"xterm\0XTerm\0"s, PasteKeystroke::shiftInsertPrimary},
        {"urxvt\0URxvt\0"s, PasteKeystroke::shiftInsertPrimary},
        {"rxvt\0XTerm\0"s, PasteKeystroke::shiftInsertPrimary},
        {"lxterminal\0Lxterminal\0"s, PasteKeystroke::controlShiftV},
        {"mate-terminal\0Mate-terminal\0"s, PasteKeystroke::controlShiftV},
        {"qterminal\0qterminal\0"s, PasteKeystroke::controlShiftV},
        {"sakura\0Sakura\0"s, PasteKeystroke::controlShiftV},
        {"terminology\0terminology\0"s, PasteKeystroke::controlShiftV},
        {"guake\0Guake\0"s, PasteKeystroke::controlShiftV},
        {"tilda\0Tilda\0"s, PasteKeystroke::controlShiftV},
        {"yakuake\0yakuake\0"s, PasteKeystroke::controlShiftV},
        {"cool-retro-term\0cool-retro-term\0"s, PasteKeystroke::controlShiftV},
        {"org.wezfurlong.wezterm\0org.wezfurlong.wezterm\0"s, PasteKeystroke::controlShiftV},
        {"gnome-terminal-server\0Gnome-terminal\0"s, PasteKeystroke::controlShiftV},
        {"gedit\0Gedit\0"s, PasteKeystroke::controlV},
        {""s, PasteKeystroke::controlV},
    };
    for (const Case& c : cases) {
        // The explicit size carries the NULs into the QByteArray; a plain C string would stop at
        // the first one.
        const QByteArray property(c.wmClass.data(), qsizetype(c.wmClass.size()));
        EXPECT_EQ(pasteKeystrokeFor(windowClassNames(property)), c.expected)
            << property.constData();
    }
}

TEST(PasteKeystroke, WindowClassNamesSkipEmptyOnesAndNeedNoEndingNul) {
    EXPECT_EQ(windowClassNames(QByteArray("a\0B", 3)), (QStringList{"a", "B"}));
    // Leading and repeated NULs yield no empty names.
    EXPECT_EQ(windowClassNames(QByteArray("\0\0x\0", 4)), QStringList{"x"});
    // Byte 0xE9 is not valid UTF-8 on its own, yet it comes back as é, so the bytes are read as
    // Latin-1.
    EXPECT_EQ(windowClassNames(QByteArray("caf\xe9", 4)), QStringList{QString::fromUtf8("café")});
    EXPECT_TRUE(windowClassNames({}).isEmpty());
}

} // namespace
} // namespace vellaro
