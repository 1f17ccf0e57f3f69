/*
 * Paints a miniature dial in the largest square centred in the widget. Every wedge and the core
 * disc are filled with ink at 16 % alpha. When icons are on, each section's symbol is then drawn
 * in its wedge, rendered at device pixels. MiniDialGeometry supplies every shape for the square's
 * side; the widget only centres and fills them.
 */
#include "windows/settings/presets/MiniDial.h"

#include "model/SymbolCatalog.h"
#include "windows/settings/presets/MiniDialGeometry.h"

#include <QPainter>

#include <cmath>

namespace vellaro {

MiniDial::MiniDial(const Pal& pal, std::vector<SectionKind> sections, bool showsIcons,
                   QWidget* parent)
    : KitWidget(pal, parent), sections_(std::move(sections)), showsIcons_(showsIcons) {
    // Mouse events pass through to the widget underneath, such as the chip that holds this dial,
    // so clicks on the miniature still reach it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniDial::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height());
    const MiniDialGeometry geometry(sections_.size(), side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The geometry lies in a square from 0 to side; this shift centres it. E.g. a 40×30 widget has
    // side 30 and is shifted 5 to the right.
    painter.translate((width() - side) / 2, (height() - side) / 2);
    QColor faint = pal().ink;
    faint.setAlphaF(0.16f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    for (int i = 0; i < geometry.wedges; ++i)
        painter.drawPath(geometry.wedge(i));
    painter.drawEllipse(geometry.center(), geometry.coreRadius(), geometry.coreRadius());
    if (!showsIcons_)
        return;
    // The symbol is rasterized at physical pixels so it stays sharp on high-DPI screens, and is
    // never smaller than 1 pixel. E.g. side 40 gives a symbol of 3 points, which is 6 pixels at
    // ratio 2.
    const int pixels =
        std::max(1, static_cast<int>(std::lround(geometry.symbolSize() * devicePixelRatioF())));
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        QImage symbol = SymbolCatalog::image(sectionSymbol(sections_[i]), pixels, pal().ink);
        symbol.setDevicePixelRatio(devicePixelRatioF());
        QRectF frame(QPointF(), QSizeF(geometry.symbolSize(), geometry.symbolSize()));
        frame.moveCenter(geometry.symbolCenter(static_cast<int>(i)));
        painter.drawImage(frame, symbol);
    }
}

} // namespace vellaro
