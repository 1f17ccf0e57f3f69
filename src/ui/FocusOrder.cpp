/*
 * Computes tab order with a depth-first walk: a widget's own layout items come first in layout
 * order, then its remaining non-window children in child order. A seen set lists a widget reached
 * by both routes only once. apply then links each neighbouring pair with setTabOrder.
 */
#include "ui/FocusOrder.h"

#include <QLayout>
#include <QSet>
#include <QWidget>

namespace vellaro::FocusOrder {

namespace {

class Walk {
public:
    void widget(QWidget& w) {
        // A hidden widget is skipped together with everything below it.
        if (w.isHidden() || seen_.contains(&w))
            return;
        seen_.insert(&w);
        if (w.focusPolicy() & Qt::TabFocus)
            order.push_back(&w);
        if (QLayout* own = w.layout())
            layout(*own);
        for (QObject* child : w.children()) {
            auto* inner = qobject_cast<QWidget*>(child);
            if (inner && !inner->isWindow())
                widget(*inner);
        }
    }

    std::vector<QWidget*> order;

private:
    void layout(QLayout& items) {
        for (int i = 0; i < items.count(); ++i) {
            QLayoutItem* item = items.itemAt(i);
            if (QWidget* w = item->widget())
                widget(*w);
            else if (QLayout* inner = item->layout())
                layout(*inner);
        }
    }

    QSet<QWidget*> seen_;
};

} // namespace

std::vector<QWidget*> reading(QWidget& root) {
    Walk walk;
    walk.widget(root);
    return std::move(walk.order);
}

void apply(QWidget& root) {
    const std::vector<QWidget*> order = reading(root);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace vellaro::FocusOrder
