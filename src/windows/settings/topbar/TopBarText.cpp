/*
 * Paints one string in a fixed font, coloured by a palette member or by a fixed colour made
 * readable on the palette. sizeHint is the text's one-line size. With wrapping on, minimumSizeHint
 * lets the layout squeeze the widget to the narrowest width that still fits the text in two lines,
 * and paintEvent wraps it there. setText and setWraps update the geometry so the layout asks for
 * these sizes again.
 */
#include "windows/settings/topbar/TopBarText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vellaro {

TopBarText::TopBarText(const Pal& pal, const QFont& font, QColor Pal::*role, QWidget* parent)
    : KitWidget(pal, parent), font_(font), role_(role) {}

TopBarText::TopBarText(const Pal& pal, const QFont& font, const QColor& fixed, QWidget* parent)
    : KitWidget(pal, parent), font_(font), fixed_(fixed) {}

void TopBarText::setText(const QString& text) {
    // Equal text returns early, sparing a layout pass and a repaint.
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void TopBarText::setWraps(bool wraps) {
    wraps_ = wraps;
    updateGeometry();
    update();
}

namespace {

constexpr int kWrappedLines = 2;

int flags(bool wraps) {
    return Qt::AlignLeft | Qt::AlignVCenter | (wraps ? Qt::TextWordWrap : 0);
}

qreal heightAt(const QFontMetricsF& metrics, qreal width, const QString& text) {
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags(true), text).height();
}

} // namespace

QSize TopBarText::minimumSizeHint() const {
    const QSize full = sizeHint();
    if (!wraps_ || text_.isEmpty())
        return full;
    // The narrowest width at which the text still takes no more than two lines.
    const QFontMetricsF metrics(font_);
    // Allows one pixel over two line spacings.
    const qreal twoLines = metrics.lineSpacing() * kWrappedLines + 1;
    // Binary search over the widths from 1 to the one-line width, which always fits. For example,
    // if the text fits two lines from 120 px upward, high ends at 120.
    int low = 1, high = full.width();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (heightAt(metrics, mid, text_) <= twoLines)
            high = mid;
        else
            low = mid + 1;
    }
    // The height is always two lines, even when one line would fit at that width.
    return {high, static_cast<int>(std::ceil(twoLines))};
}

bool TopBarText::showsWholeText() const {
    const QFontMetricsF metrics(font_);
    const QRectF needed =
        metrics.boundingRect(QRectF(rect()).adjusted(0, 0, 0, 1e6), flags(wraps_), text_);
    // Half a pixel of slack absorbs rounding between the fractional metrics and the whole-pixel
    // size.
    return needed.width() <= width() + 0.5 && needed.height() <= height() + 0.5;
}

QSize TopBarText::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void TopBarText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    // A fixed colour (the warning's orange) still reads on any theme's bar.
    painter.setPen(role_ ? pal().*role_ : pal().readable(fixed_));
    painter.drawText(rect(), flags(wraps_), text_);
}

} // namespace vellaro
