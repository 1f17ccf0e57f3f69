/*
 * Builds the 20 × 20 chevron button and paints its symbol. The symbol is faded while the button is
 * inactive and shifted by the press style.
 */
#include "windows/settings/kit/ChevronButton.h"

#include "model/SymbolCatalog.h"
#include "ui/VelPressStyle.h"

#include <QPainter>

namespace vellaro {

ChevronButton::ChevronButton(const Pal& pal, QString symbol, bool enabled, QWidget* parent)
    : KitButton(pal, parent), symbol_(std::move(symbol)), active_(enabled) {
    setFixedSize(20, 20);
    // Tab passes over an arrow that cannot move its row.
    if (!active_)
        setFocusPolicy(Qt::NoFocus);
}

void ChevronButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(drawnOpacity());
    VelPressStyle::apply(painter, pressed());
    const qreal ratio = devicePixelRatioF();
    // The symbol is rasterised at device pixels, for example 24 on a 2× screen, then tagged with
    // the ratio so it covers 12 logical pixels, centred by the 4-pixel offset.
    QImage image = SymbolCatalog::image(symbol_, qRound(12 * ratio), pal().muted);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(4, 4), image);
}

} // namespace vellaro
