/*
 * Chooses the paste keystroke for a window from its WM_CLASS names. Each name is compared, letter
 * case aside, against a fixed table of terminal names. The first name found in the table decides,
 * and a window matching none gets Ctrl+V. windowClassNames turns the raw property bytes into the
 * names this lookup takes.
 */
#include "platform/input/PasteKeystroke.h"

#include <array>
#include <utility>

namespace vellaro {

namespace {

// Names as in WM_CLASS (instance or class). rxvt and urxvt paste the
// clipboard with no key of their defaults: Shift+Insert pastes the primary
// selection, which is given the entry too.
constexpr std::array terminals{
    std::pair{"xterm", PasteKeystroke::shiftInsertPrimary},
    std::pair{"uxterm", PasteKeystroke::shiftInsertPrimary},
    std::pair{"urxvt", PasteKeystroke::shiftInsertPrimary},
    std::pair{"rxvt", PasteKeystroke::shiftInsertPrimary},
    std::pair{"rxvt-unicode", PasteKeystroke::shiftInsertPrimary},
    std::pair{"gnome-terminal", PasteKeystroke::controlShiftV},
    std::pair{"gnome-terminal-server", PasteKeystroke::controlShiftV},
    std::pair{"konsole", PasteKeystroke::controlShiftV},
    std::pair{"xfce4-terminal", PasteKeystroke::controlShiftV},
    std::pair{"alacritty", PasteKeystroke::controlShiftV},
    std::pair{"kitty", PasteKeystroke::controlShiftV},
    std::pair{"tilix", PasteKeystroke::controlShiftV},
    std::pair{"terminator", PasteKeystroke::controlShiftV},
    std::pair{"st", PasteKeystroke::controlShiftV},
    std::pair{"st-256color", PasteKeystroke::controlShiftV},
    std::pair{"lxterminal", PasteKeystroke::controlShiftV},
    std::pair{"mate-terminal", PasteKeystroke::controlShiftV},
    std::pair{"qterminal", PasteKeystroke::controlShiftV},
    std::pair{"sakura", PasteKeystroke::controlShiftV},
    std::pair{"terminology", PasteKeystroke::controlShiftV},
    std::pair{"guake", PasteKeystroke::controlShiftV},
    std::pair{"tilda", PasteKeystroke::controlShiftV},
    std::pair{"yakuake", PasteKeystroke::controlShiftV},
    std::pair{"cool-retro-term", PasteKeystroke::controlShiftV},
    std::pair{"org.wezfurlong.wezterm", PasteKeystroke::controlShiftV},
    std::pair{"wezterm", PasteKeystroke::controlShiftV},
};

} // namespace

QStringList windowClassNames(const QByteArray& property) {
    // "instance\0class\0", in Latin-1 as every STRING property.
    QStringList names;
    // Splitting on NUL leaves an empty piece after the trailing terminator, and one for each
    // doubled NUL. Those are dropped, so "xterm\0XTerm\0" gives exactly two names.
    for (const QByteArray& name : property.split('\0')) {
        if (!name.isEmpty())
            names << QString::fromLatin1(name);
    }
    return names;
}

PasteKeystroke pasteKeystrokeFor(const QStringList& windowClass) {
    // Names are tried in the order given, instance first, so when instance and class map to
    // different keystrokes the instance wins.
    for (const QString& name : windowClass) {
        for (const auto& [terminal, keystroke] : terminals) {
            if (name.compare(QLatin1String(terminal), Qt::CaseInsensitive) == 0)
                return keystroke;
        }
    }
    // Also reached for an empty list, as when the focused window's class could not be read.
    return PasteKeystroke::controlV;
}

} // namespace vellaro
