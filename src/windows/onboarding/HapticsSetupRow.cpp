/*
 * Lays out and paints one wizard row: a dot at the left, a word-wrapped title over a detail line,
 * and a chip button on the right when Content carries a chip label. The text width depends on
 * whether there is a chip, so heightForWidth(), sizeHint() and paintEvent() all go through
 * textWidth(). setContent() and resizeEvent() reposition the chip, and setContent() also has the
 * layout recompute the height.
 */
#include "windows/onboarding/HapticsSetupRow.h"

#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellaro {

namespace {

constexpr double padX = 13, padY = 10, spacing = 11, dotSide = 8, radius = 11;
constexpr int rowWidth = 380;

QFont titleFont() {
    return KitPaint::font(12.5, QFont::Medium);
}

QFont detailFont() {
    return KitPaint::font(10.5);
}

// Measures text wrapped at a fixed width, with a height large enough to be effectively unbounded.
double wrappedHeight(const QFont& font, const QString& text, double width) {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text)
        .height();
}

} // namespace

HapticsSetupRow::HapticsSetupRow(const Pal& pal, const Content& content, QWidget* parent)
    : KitWidget(pal, parent), chip_(new VelChipButton(pal, {}, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(chip_, &VelChipButton::clicked, this, &HapticsSetupRow::chipClicked);
    setContent(content);
}

void HapticsSetupRow::setContent(const Content& content) {
    // Stored first, because textWidth() and heightForWidth() read the chip label from content_
    // when the layout asks again.
    content_ = content;
    VelChipButton::Look look;
    look.label = content.chip;
    chip_->setLook(look);
    chip_->setVisible(!content.chip.isEmpty());
    chip_->resize(chip_->sizeHint());
    placeChip();
    updateGeometry();
    update();
}

double HapticsSetupRow::textWidth(int width) const {
    // Example: a width of 380 with no chip uses 13 + 13 + 8 + 11 = 45, leaving 335 for the text.
    // The result never drops below 40.
    double used = 2 * padX + dotSide + spacing;
    if (!content_.chip.isEmpty())
        used += chip_->sizeHint().width() - 2 * VelChipButton::margin + spacing;
    return std::max(40.0, width - used);
}

int HapticsSetupRow::heightForWidth(int width) const {
    const double text = wrappedHeight(titleFont(), content_.title, textWidth(width)) + 1 +
                        wrappedHeight(detailFont(), content_.detail, textWidth(width));
    const double chip =
        content_.chip.isEmpty() ? 0 : chip_->sizeHint().height() - 2 * VelChipButton::margin;
    // The row is as tall as the taller of the text block and the chip body, plus 10 above and 10
    // below, rounded up.
    return int(std::ceil(std::max(text, chip) + 2 * padY));
}

QSize HapticsSetupRow::sizeHint() const {
    return QSize(rowWidth, heightForWidth(rowWidth));
}

void HapticsSetupRow::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    placeChip();
}

void HapticsSetupRow::placeChip() {
    const QSize chip = chip_->sizeHint();
    // Places the chip's body so it ends padX from the right edge, with its margin reaching past
    // that, and centres it vertically.
    chip_->setGeometry(width() - int(padX) + VelChipButton::margin - chip.width(),
                       (height() - chip.height()) / 2, chip.width(), chip.height());
}

void HapticsSetupRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(well, radius), pal().well, pal().line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(QRectF(padX, (height() - dotSide) / 2.0, dotSide, dotSide));

    const double left = padX + dotSide + spacing;
    const double width = textWidth(this->width());
    const double titleHeight = wrappedHeight(titleFont(), content_.title, width);
    const double detailHeight = wrappedHeight(detailFont(), content_.detail, width);
    // The title, a 1 px gap and the detail are centred as one block, the same sum heightForWidth()
    // uses.
    const double top = (height() - (titleHeight + 1 + detailHeight)) / 2.0;
    painter.setFont(titleFont());
    painter.setPen(pal().ink);
    painter.drawText(QRectF(left, top, width, titleHeight), Qt::TextWordWrap, content_.title);
    painter.setFont(detailFont());
    painter.setPen(pal().muted);
    painter.drawText(QRectF(left, top + titleHeight + 1, width, detailHeight), Qt::TextWordWrap,
                     content_.detail);
}

} // namespace vellaro
