/*
 * Shows a small floating report: a symbol and one line of text inside a rounded capsule. The
 * constructor sizes the window to sizeHint(), and every layout value depends on textFont(): the
 * symbol is one line of text high, and the capsule sits outerMargin inside the window.
 * capsuleRect() and symbolRect() are worked out from the current size, so painting follows any
 * later resize. Only the opaque mode uses resizeEvent, to keep a window mask that matches the
 * capsule.
 */
#include "windows/restorereport/RestoreReportView.h"

#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace vellaro {

namespace {
constexpr int outerMargin = 6;
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 10;
constexpr int spacing = 8;

// The radius is half the height, so the ends are full semicircles; a 156×36 body gets a radius of
// 18.
QPainterPath capsule(const QRectF& rect) {
    return KitPaint::roundedRect(rect, rect.height() / 2);
}
} // namespace

RestoreReportView::RestoreReportView(const RestoreReportContent& content, bool translucent,
                                     const Pal& pal)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      content_(content), translucent_(translucent), pal_(pal) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setFocusPolicy(Qt::NoFocus);
    // The title and the accessible name are both the report's text, so assistive tools read the
    // same line the panel shows.
    setWindowTitle(content_.text);
    setAccessibleName(content_.text);
    // The window's only sizing is here: the text is fixed at construction, so the size never has
    // to change afterwards.
    resize(sizeHint());
}

QFont RestoreReportView::textFont() const {
    return KitPaint::font(12, QFont::Medium);
}

int RestoreReportView::symbolSize() const {
    return QFontMetrics(textFont()).height();
}

QSize RestoreReportView::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int content = std::max(symbolSize(), metrics.height());
    // Example with a 16-pixel line height and a 100-pixel text advance: width is 16 + 8 + 100 + 32
    // = 156 and height is 16 + 20 = 36; adding the margins gives a 168×48 window.
    const int width =
        symbolSize() + spacing + metrics.horizontalAdvance(content_.text) + 2 * horizontalPadding;
    return {width + 2 * outerMargin, content + 2 * verticalPadding + 2 * outerMargin};
}

QRect RestoreReportView::capsuleRect() const {
    // With the 168×48 example this is a 156×36 capsule at (6, 6).
    return rect().adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin);
}

QRect RestoreReportView::symbolRect() const {
    const QRect body = capsuleRect();
    const int size = symbolSize();
    // The symbol sits horizontalPadding in from the capsule's left edge and is centred vertically;
    // in the example that is (22, 16) with a side of 16.
    return {body.left() + horizontalPadding, body.top() + (body.height() - size) / 2, size, size};
}

// A window mask is a binary region, so the opaque capsule edge is not antialiased. The mask is
// rebuilt from the new size on each resize.
void RestoreReportView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a compositor the window itself takes the capsule's shape.
    if (!translucent_)
        setMask(QRegion(capsule(capsuleRect()).toFillPolygon().toPolygon()));
}

void RestoreReportView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = capsuleRect();
    QLinearGradient material(0, body.top(), 0, body.bottom());
    QColor top = pal_.bgTop, bottom = pal_.bgBottom;
    if (translucent_) {
        // A soft shadow inside the margin, then a see-through fill.
        KitPaint::shadow(painter, capsule(body), QColor(0, 0, 0, 40), outerMargin - 2, {0, 1});
        // The see-through fill is used only with a compositor; the opaque path keeps the palette's
        // own alpha.
        top.setAlphaF(0.86f);
        bottom.setAlphaF(0.86f);
    }
    material.setColorAt(0, top);
    material.setColorAt(1, bottom);
    // Insetting half a pixel on each side puts the outline on pixel centres instead of letting it
    // straddle the capsule's edge.
    KitPaint::fillAndStroke(painter, capsule(body.adjusted(0.5, 0.5, -0.5, -0.5)), material,
                            pal_.line);

    const QRect symbol = symbolRect();
    const qreal ratio = devicePixelRatioF();
    // The image is built in device pixels and then tagged with the ratio: a 16-point symbol at
    // ratio 1.5 becomes a 24-pixel image that still covers 16 logical pixels, so it stays sharp on
    // scaled screens.
    QImage picture =
        SymbolCatalog::image(content_.symbol, qRound(symbol.width() * ratio), content_.tint);
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(symbol.topLeft(), picture);

    painter.setFont(textFont());
    painter.setPen(pal_.ink);
    // From after the symbol to the padding: at the size it asks for, the
    // text's whole advance.
    const int textLeft = symbol.x() + symbol.width() + spacing;
    // In the example textLeft is 22 + 16 + 8 = 46, and the width is 6 + 156 − 16 − 46 = 100,
    // exactly the measured advance.
    const QRectF text(textLeft, body.y(), body.x() + body.width() - horizontalPadding - textLeft,
                      body.height());
    // Narrowed to its screen, a long name ends in an ellipsis. Measured as
    // sizeHint() measures it: elision's own measure can be a pixel wider.
    const QFontMetrics metrics(textFont());
    // Truncating to an int matches horizontalAdvance's integer result, so text that fit in
    // sizeHint() passes the comparison unchanged.
    const int room = int(text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.horizontalAdvance(content_.text) <= room
                         ? content_.text
                         : metrics.elidedText(content_.text, Qt::ElideRight, room));
}

} // namespace vellaro
