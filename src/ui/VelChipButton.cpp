/*
 * Sizes and paints the chip button from its Look. sizeFor measures the label with SignText, so the
 * measured width matches what paintChip draws, then adds the symbol, the padding and a shadow
 * margin on each side. paintChip draws the frame, the symbol and the label inside chipRect.
 * paintEvent paints straight to the widget, or, when the chip is disabled, into an offscreen layer
 * that it then draws faded. setLook keeps focus, geometry and painting in step with each new look.
 */
#include "ui/VelChipButton.h"

#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"
#include "ui/SignText.h"
#include "ui/VelPressStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellaro {

namespace {

constexpr double symbolPoints = 10.5;
constexpr double labelPoints = 11.5;
constexpr double gap = 6;
constexpr double padX = 11, padY = 6.5;

} // namespace

VelChipButton::VelChipButton(const Pal& pal, const Look& look, QWidget* parent)
    : KitButton(pal, parent), look_(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followDisabled();
}

void VelChipButton::followDisabled() {
    // Tab passes over a chip that cannot be pressed, as over a disabled button.
    setFocusPolicy(look_.disabled ? Qt::NoFocus : Qt::TabFocus);
}

void VelChipButton::setLook(const Look& look) {
    look_ = look;
    followDisabled();
    // A new label or symbol can change the size hint, so layouts must query it again.
    updateGeometry();
    update();
}

QSize VelChipButton::sizeHint() const {
    return sizeFor(look_);
}

QSize VelChipButton::sizeFor(const Look& look) {
    const QFontMetricsF label(KitPaint::font(labelPoints, QFont::Medium, look.mono));
    double width =
        SignText::advance(KitPaint::font(labelPoints, QFont::Medium, look.mono), look.label);
    if (!look.symbol.isEmpty())
        width += symbolPoints + gap;
    const double height = label.height();
    // Each side rounds up before the margins are added: a label 40.3 wide gives ceil(40.3 + 22) =
    // 63, plus 8 for the margins, 71.
    return QSize(int(std::ceil(width + 2 * padX)) + 2 * margin,
                 int(std::ceil(height + 2 * padY)) + 2 * margin);
}

QRectF VelChipButton::chipRect() const {
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QColor VelChipButton::textColor() const {
    // Danger takes precedence over active for both the text and the symbol colour.
    if (look_.danger)
        return dangerColor();
    return look_.active ? pal().accent : pal().ink;
}

void VelChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!look_.disabled) {
        paintChip(painter);
        return;
    }
    // Disabled, the whole chip fades as one, not layer by layer.
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels and tagged with the ratio, so paintChip still draws in
    // logical units at full resolution.
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // This painter ends with its scope, which finishes the layer before it is drawn below.
        QPainter inner(&layer);
        paintChip(inner);
    }
    // One 0.4 opacity applied to the finished image stops overlapping layers from showing through
    // one another.
    painter.setOpacity(0.4);
    painter.drawImage(QPointF(), layer);
}

void VelChipButton::paintChip(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    VelPressStyle::apply(painter, pressed());

    const QRectF chip = chipRect();
    KitPaint::chipFrame(painter, chip, 8, pal(), {look_.active, look_.dashed, true});

    const QColor ink = textColor();
    double x = chip.left() + padX;
    if (!look_.symbol.isEmpty()) {
        const int side = int(std::lround(symbolPoints));
        const QImage symbol = SymbolCatalog::image(look_.symbol, side, ink);
        // The symbol is centred vertically on the chip; its side is lround(10.5) = 11, while x
        // still advances by 10.5.
        painter.drawImage(QRectF(x, chip.center().y() - side / 2.0, side, side), symbol);
        x += symbolPoints + gap;
    }
    painter.setFont(KitPaint::font(labelPoints, QFont::Medium, look_.mono));
    painter.setPen(ink);
    SignText::draw(painter, QRectF(x, chip.top(), chip.right() - x, chip.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, look_.label);
}

} // namespace vellaro
