/*
 * Paints a rounded well with a 10-pixel magnifying glass near its left edge and lays a single text
 * field, seeded with the given text, over the rest.
 */
#include "windows/settings/panes/AppSearchBox.h"

#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"
#include "windows/settings/kit/NameField.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vellaro {

AppSearchBox::AppSearchBox(const Pal& pal, const QString& text, QWidget* parent)
    : KitWidget(pal, parent),
      field_(new NameField(pal, QStringLiteral("Search installed apps"), 11.5, this)) {
    field_->setText(text);
    auto* row = new QHBoxLayout(this);
    // The glass is painted in the left margin.
    row->setContentsMargins(9 + 10 + 6, 6, 9, 6);
    row->addWidget(field_);
}

void AppSearchBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(well, 8), pal().well, pal().line);
    const qreal ratio = devicePixelRatioF();
    QImage glass =
        SymbolCatalog::image(QStringLiteral("magnifyingglass"), qRound(10 * ratio), pal().muted);
    glass.setDevicePixelRatio(ratio);
    // The glass is drawn at x 9 and is 10 wide, so the field's left margin of 9 + 10 + 6 = 25
    // keeps the field 6 pixels clear of it.
    painter.drawImage(QPointF(9, (height() - 10) / 2.0), glass);
}

} // namespace vellaro
