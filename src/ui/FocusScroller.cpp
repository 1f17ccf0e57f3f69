#include "ui/FocusScroller.h"

#include <QApplication>
#include <QScrollArea>

namespace vellaro {

FocusScroller::FocusScroller(QScrollArea& area) : QObject(&area) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FocusScroller::focusChanged(QWidget* now) {
    // No longer a scroll area while it is destroyed: its children go, and
    // the focus with them, after its own destructor ran.
    auto* area = qobject_cast<QScrollArea*>(parent());
    QWidget* content = area ? area->widget() : nullptr;
    if (!now || !content || !content->isAncestorOf(now) ||
        QApplication::mouseButtons() != Qt::NoButton)
        return;
    // A little of what lies beyond shows too, so the way on is seen.
    constexpr int margin = 16;
    area->ensureWidgetVisible(now, margin, margin);
}

} // namespace vellaro
