#include "overlay/PanelBackingStore.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

namespace vellaro {

void readyBackingStore(QWidget& window) {
    QBackingStore* store = window.backingStore();
    if (!store || window.isVisible() || window.size().isEmpty())
        return;
    const QRect area(QPoint(0, 0), window.size());
    // The size Qt's own first paint will ask for, so it keeps this buffer.
    store->resize(area.size());
    store->beginPaint(area);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
    }
    // Not flushed: nothing reaches the unmapped window.
    store->endPaint();
}

} // namespace vellaro
