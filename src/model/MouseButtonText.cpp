#include "model/MouseButtonText.h"

#include "platform/input/MouseButtonTable.h"

namespace vellaro {

QString MouseButtonText::buttonName(long long button) {
    if (button < MouseButtonTable::firstTriggerButton ||
        button > MouseButtonTable::lastTriggerButton)
        return QString();
    // The X number in brackets is what xev and the desktop's mouse settings show.
    const int xButton = MouseButtonTable::xButtonForCgButton(int(button)).value_or(0);
    switch (button) {
    case 2:
        return QStringLiteral("Middle button (%1)").arg(xButton);
    case 3:
        return QStringLiteral("Back button (%1)").arg(xButton);
    case 4:
        return QStringLiteral("Forward button (%1)").arg(xButton);
    default:
        return QStringLiteral("Button %1").arg(xButton);
    }
}

} // namespace vellaro
