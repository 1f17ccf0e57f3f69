/*
 * Gives a QLineEdit the kit's look and, when the field is not focused and its text is too wide,
 * paints the text itself with a trailing ellipsis. The constructor and setPal style the field only
 * through its palette and font. paintEvent asks shownText whether the text must be cut. Both rely
 * on textRect, which rebuilds the area QLineEdit draws text in from the style's contents
 * rectangle, the text margins and the fixed inner margins.
 */
#include "ui/KitTextField.h"

#include "ui/KitPaint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vellaro {

namespace {

// What QLineEdit keeps between its contents rectangle and its text.
constexpr int horizontalMargin = 2, verticalMargin = 1;

} // namespace

KitTextField::KitTextField(const Pal& pal, const QString& placeholder, double points,
                           QWidget* parent)
    : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFrame(false);
    setFont(KitPaint::font(points));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setPal(pal);
}

void KitTextField::setPal(const Pal& pal) {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, pal.ink);
    colors.setColor(QPalette::PlaceholderText, pal.muted);
    // A transparent base lets whatever the parent paints behind the field show through.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Highlight, pal.accent);
    setPalette(colors);
}

QRect KitTextField::textRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
}

QString KitTextField::shownText() const {
    if (hasFocus())
        return text();
    // Unfocused, the text is cut to the same width QLineEdit would draw it in, so the result
    // differs from text() only when the text does not fit.
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

void KitTextField::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    // An unchanged text means the field is focused or the text fits, so the stock painting, with
    // its cursor and selection, is kept.
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Nothing else of the field is drawn: it has no frame and a clear base.
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace vellaro
