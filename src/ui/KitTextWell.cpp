/*
 * Lays a KitTextField in a row on a rounded, painted well, and leaves room on the left for an
 * optional symbol that the well draws itself. The field is the well's focus proxy, and the well
 * draws the field's focus ring. On each paint the well compares its palette with the one the field
 * was last coloured with and pushes any change down.
 */
#include "ui/KitTextWell.h"

#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"
#include "ui/KitTextField.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace vellaro {

namespace {

constexpr int inset = 9, symbolGap = 6, verticalPadding = 6;

} // namespace

KitTextWell::KitTextWell(const Pal& pal, const Look& look, QWidget* parent)
    : KitWidget(pal, parent), look_(look),
      field_(new KitTextField(pal, look.placeholder, look.points, this)), styled_(pal) {
    auto* row = new QHBoxLayout(this);
    // The symbol is painted in the left margin.
    const int lead = look_.symbol.isEmpty() ? 0 : int(std::ceil(symbolSide())) + symbolGap;
    row->setContentsMargins(inset + lead, verticalPadding, inset, verticalPadding);
    row->addWidget(field_);
    setFocusProxy(field_);
    drawFocusRingFor(*field_);
}

double KitTextWell::symbolSide() const {
    return look_.points - 1.5;
}

void KitTextWell::paintEvent(QPaintEvent*) {
    // The field's colours follow the palette the window hands down.
    if (!(styled_ == pal())) {
        styled_ = pal();
        field_->setPal(styled_);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(well, 8), pal().well, pal().line);
    if (look_.symbol.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const double side = symbolSide();
    // The image is rendered in device pixels and tagged with the ratio, so it covers side logical
    // units and stays sharp on high-density screens.
    QImage symbol = SymbolCatalog::image(look_.symbol, qRound(side * ratio), pal().muted);
    symbol.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(inset, (height() - side) / 2.0), symbol);
}

} // namespace vellaro
