/*
 * Draws a fixed-size rounded chip with a label and a down chevron, inside a margin left for its
 * drop shadow. setActive repaints only when the flag changes. While inactive, the whole chip
 * paints at 40% opacity and, through clickable(), ignores clicks. sizeHint and paintEvent use the
 * same paddings, so the painted content fits the hinted size.
 */
#include "windows/settings/panes/AllAppsButton.h"

#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"
#include "ui/VelPressStyle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace vellaro {

namespace {
const QString label = QStringLiteral("All Apps");
QFont labelFont() {
    return KitPaint::font(11.5, QFont::Medium);
}
constexpr double chevronSize = 8;
constexpr double shadowRoom = 3;
} // namespace

AllAppsButton::AllAppsButton(const Pal& pal, QWidget* parent) : KitButton(pal, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AllAppsButton::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    update();
}

QSize AllAppsButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    // The width is a left pad of 10, the label, a gap of 5, the 8-pixel chevron and a right pad of
    // 10. A 40-pixel label gives 73, and the two shadow margins add 6, for 79.
    const double width = 10 + metrics.horizontalAdvance(label) + 5 + chevronSize + 10;
    const double height = 6.5 + metrics.height() + 6.5;
    return QSizeF(width + 2 * shadowRoom, height + 2 * shadowRoom).toSize();
}

void AllAppsButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setOpacity(active_ ? 1.0 : 0.4);
    VelPressStyle::apply(painter, pressed());
    const QRectF chip =
        QRectF(rect()).adjusted(shadowRoom, shadowRoom - 1, -shadowRoom, -shadowRoom - 1);
    const QPainterPath shape = KitPaint::roundedRect(chip, 8);
    KitPaint::shadow(painter, shape, QColor(0, 0, 0, 31), 2, {0, 1});
    QLinearGradient fill(chip.topLeft(), chip.bottomLeft());
    fill.setColorAt(0, pal().chipTop);
    fill.setColorAt(1, pal().chip);
    KitPaint::fillAndStroke(painter, shape, fill, pal().line);

    const QFont font = labelFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
    painter.setFont(font);
    painter.setPen(pal().ink);
    painter.drawText(QRectF(chip.left() + 10, chip.top(), textWidth + 1, chip.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);
    const qreal ratio = devicePixelRatioF();
    // The chevron is rendered at device pixels and then tagged with the ratio, so it draws at 8
    // logical pixels and stays sharp on high-density screens.
    QImage chevron = SymbolCatalog::image(QStringLiteral("chevron.down"),
                                          qRound(chevronSize * ratio), pal().ink);
    chevron.setDevicePixelRatio(ratio);
    painter.drawImage(
        QPointF(chip.left() + 10 + textWidth + 5, chip.center().y() - chevronSize / 2), chevron);
}

} // namespace vellaro
