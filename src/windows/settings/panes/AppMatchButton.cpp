/*
 * Paints a search match as a full-width chip. A 22-pixel icon sits 8 pixels from the left and a
 * right-aligned "＋ Pin" in the accent colour sits 8 pixels from the right. The app name is elided
 * into the space between them, so its rectangle is derived from the other two and laid out last.
 */
#include "windows/settings/panes/AppMatchButton.h"

#include "ui/KitPaint.h"
#include "ui/SignText.h"
#include "ui/VelPressStyle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace vellaro {

AppMatchButton::AppMatchButton(const Pal& pal, QString name, QImage icon, QWidget* parent)
    : KitButton(pal, parent), name_(std::move(name)), icon_(std::move(icon)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void AppMatchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    VelPressStyle::apply(painter, pressed());
    const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(chip.topLeft(), chip.bottomLeft());
    fill.setColorAt(0, pal().chipTop);
    fill.setColorAt(1, pal().chip);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(chip, 9), fill, pal().line);

    // The icon is centred vertically; a null icon leaves this space blank, and the name still
    // starts after it.
    const QRectF iconRect(8, (height() - 22) / 2.0, 22, 22);
    if (!icon_.isNull())
        painter.drawImage(iconRect, icon_);
    const QFont pinFont = KitPaint::font(10.5, QFont::DemiBold);
    const QString pin = QStringLiteral("＋ Pin");
    const double pinWidth = SignText::advance(pinFont, pin);
    const QRectF pinRect(width() - 8 - pinWidth, 0, pinWidth, height());
    painter.setFont(pinFont);
    painter.setPen(pal().accent);
    SignText::draw(painter, pinRect, Qt::AlignVCenter | Qt::AlignRight, pin);

    const QFont nameFont = KitPaint::font(12.5);
    // With a 200-pixel width and a 40-pixel pin label, the pin starts at 152 and the icon ends at
    // 30. The name then gets 152 − 9 − 30 − 9 = 104 pixels, starting at x 39.
    const QRectF nameRect(iconRect.right() + 9, 0, pinRect.left() - 9 - iconRect.right() - 9,
                          height());
    painter.setFont(nameFont);
    painter.setPen(pal().ink);
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(nameFont).elidedText(name_, Qt::ElideRight, nameRect.width()));
}

} // namespace vellaro
