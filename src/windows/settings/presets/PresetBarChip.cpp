/*
 * Draws one chip of the preset bar inside a 4-pixel margin left for its shadow. It paints a frame,
 * then the dial's slot (a MiniDial child for preset chips, a dashed circle with a plus for the
 * save chip), then a title line over a detail line. sizeHint takes the width from the wider text
 * line plus the dial slot and the "⋯" button, and the height from the taller of dial and text. The
 * child widgets are re-placed on every paint from the current chip rectangle.
 */
#include "windows/settings/presets/PresetBarChip.h"

#include "ui/KitPaint.h"
#include "windows/settings/presets/MiniDial.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// Room for the shadow around the chip.
constexpr int margin = 4;
constexpr double padX = 10, padY = 5, itemGap = 7, dialSide = 26, radius = 11;

// The Custom title is heavier than the others. Measuring and drawing both take the font from here,
// so the size and the painted text agree.
QFont titleFont(PresetBarChip::Kind kind) {
    return kind == PresetBarChip::Kind::custom ? KitPaint::font(11, QFont::DemiBold)
                                               : KitPaint::font(11, QFont::Medium);
}

QFont detailFont() {
    return KitPaint::font(9);
}

// "⋯": a flat button whose menu pops up without a nested event loop.
class MoreButton final : public KitWidget {
public:
    MoreButton(const Pal& pal, QMenu* menu, QWidget* parent) : KitWidget(pal, parent), menu_(menu) {
        setFixedSize(16, 22);
        setCursor(Qt::PointingHandCursor);
        takeKeyboardFocus();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(KitPaint::font(12));
        painter.setPen(pal().muted);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("⋯"));
    }
    // popup() returns at once, so the click handler finishes before any menu action runs; the menu
    // opens at the button's bottom-left corner.
    void clickedAt(QPointF) override { menu_->popup(mapToGlobal(rect().bottomLeft())); }

private:
    QMenu* menu_;
};

} // namespace

PresetBarChip::PresetBarChip(const Pal& pal, Kind kind, const DialPreset& preset, bool withMenu,
                             QWidget* parent)
    : KitButton(pal, parent), kind_(kind), preset_(preset) {
    if (kind == Kind::preset) {
        dial_ = new MiniDial(pal, preset.sections, false, this);
        // This is only a first placement; paintEvent moves the dial to the chip's vertical middle.
        dial_->setGeometry(int(margin + padX), 0, int(dialSide), int(dialSide));
    }
    if (withMenu) {
        menu_ = new QMenu(this);
        contextMenu_ = new QMenu(this);
        more_ = new MoreButton(pal, menu_, this);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { contextMenu_->popup(mapToGlobal(at)); });
    }
    if (kind != Kind::custom)
        setCursor(Qt::PointingHandCursor);
    else
        setFocusPolicy(Qt::NoFocus); // it only tells; nothing to press
}

void PresetBarChip::setLook(const Look& look) {
    // Only text changes alter sizeHint, so a change of active state just repaints without asking
    // the layout again.
    const bool resized = look.title != look_.title || look.detail != look_.detail;
    look_ = look;
    if (resized)
        updateGeometry();
    update();
}

double PresetBarChip::textLeft() const {
    // Preset and save chips start their text after the dial slot, which the save chip's dashed
    // circle also fills; Custom starts at the padding. E.g. a preset chip: 4 + 10 + 26 + 7 = 47.
    return margin + padX + (kind_ == Kind::custom ? 0 : dialSide + itemGap);
}

double PresetBarChip::textWidth() const {
    return std::max(QFontMetricsF(titleFont(kind_)).horizontalAdvance(look_.title),
                    QFontMetricsF(detailFont()).horizontalAdvance(look_.detail));
}

QSize PresetBarChip::sizeHint() const {
    const double textHeight =
        QFontMetricsF(titleFont(kind_)).height() + QFontMetricsF(detailFont()).height();
    // Custom has no dial, so only its text sets its height.
    const double content = std::max(kind_ == Kind::custom ? 0 : dialSide, textHeight);
    double right = textLeft() + textWidth();
    if (more_)
        right += itemGap + more_->width();
    // E.g. a preset chip with text 60 wide and no menu: right = 47 + 60 = 107, so the width is
    // ceil(107 + 10 + 4) = 121.
    return {int(std::ceil(right + padX + margin)), int(std::ceil(content + 2 * padY + 2 * margin))};
}

QRectF PresetBarChip::chipRect() const {
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QRectF PresetBarChip::clickArea() const {
    // Only the frame counts as clickable, not the shadow margin around it.
    return chipRect();
}

void PresetBarChip::paintEvent(QPaintEvent*) {
    const QRectF chip = chipRect();
    const double middle = chip.center().y();
    // The children are placed during paint because chipRect follows the current size, so the dial
    // and "⋯" stay vertically centred after any resize.
    if (dial_)
        dial_->move(int(chip.left() + padX), int(std::round(middle - dialSide / 2)));
    if (more_)
        more_->move(int(chip.right() - padX - more_->width()),
                    int(std::round(middle - more_->height() / 2.0)));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dashed = kind_ == Kind::save;
    KitPaint::chipFrame(painter, chip, radius, pal(), {look_.active, dashed, !dashed});

    if (kind_ == Kind::save) {
        // A dashed circle with "＋" in the dial's place.
        QColor ring = pal().muted;
        ring.setAlphaF(0.7f);
        QPen circle(ring, 1);
        circle.setDashPattern({3, 3});
        painter.setPen(circle);
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel dashed stroke crisp and inside the dial's
        // 26-point slot.
        const QRectF disc(chip.left() + padX + 0.5, middle - dialSide / 2 + 0.5, dialSide - 1,
                          dialSide - 1);
        painter.drawEllipse(disc);
        // The full-width plus is missing from common Linux fonts: drawn as
        // two strokes of its size instead.
        painter.setPen(QPen(pal().muted, 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = disc.center();
        constexpr double arm = 4.5;
        painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
        painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    }

    const QFontMetricsF titleMetrics(titleFont(kind_)), detailMetrics(detailFont());
    // The title and detail lines are centred together on the chip's middle, title above detail.
    const double top = middle - (titleMetrics.height() + detailMetrics.height()) / 2;
    const double left = textLeft();
    QColor title = kind_ == Kind::custom ? pal().accent
                   : kind_ == Kind::save ? pal().muted
                                         : pal().ink;
    painter.setFont(titleFont(kind_));
    painter.setPen(title);
    // One extra point keeps rounding in the measured advance from clipping the last glyph.
    painter.drawText(QRectF(left, top, textWidth() + 1, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, look_.title);
    QColor detail = pal().muted;
    if (kind_ == Kind::save)
        detail.setAlphaF(0.75f);
    painter.setFont(detailFont());
    painter.setPen(detail);
    painter.drawText(
        QRectF(left, top + titleMetrics.height(), textWidth() + 1, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, look_.detail);
}

} // namespace vellaro
