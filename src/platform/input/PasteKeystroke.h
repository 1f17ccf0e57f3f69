#pragma once

#include <QByteArray>
#include <QStringList>

namespace vellaro {

// The keystroke that pastes into a window. Terminals read Ctrl+V as a key of
// their own (the literal-next key of the shell), so they paste with
// Ctrl+Shift+V; xterm's and rxvt's default keys paste only the primary
// selection, with Shift+Insert.
enum class PasteKeystroke { controlV, controlShiftV, shiftInsertPrimary };

// By the window's WM_CLASS (instance and class, either matching,
// letter case aside); Ctrl+V for every window not known as a terminal.
PasteKeystroke pasteKeystrokeFor(const QStringList& windowClass);

// The names in a WM_CLASS property's bytes (instance, then class), empty
// ones left out.
QStringList windowClassNames(const QByteArray& property);

} // namespace vellaro
