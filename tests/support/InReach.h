#pragma once

#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace vellaro::test {

// Whether a person can bring `control` into view: inside `window`, once its
// scroll area (when it has one) scrolled to it, the control lies whole in
// what the window shows.
inline bool inReach(QWidget& window, QWidget& control) {
    QRect shown = window.rect();
    if (auto* scroll = window.findChild<QScrollArea*>()) {
        if (scroll->widget() && scroll->widget()->isAncestorOf(&control)) {
            scroll->ensureWidgetVisible(&control, 0, 0);
            shown = QRect(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
        }
    }
    return shown.contains(QRect(control.mapTo(&window, QPoint()), control.size()));
}

} // namespace vellaro::test
