/*
 * Measures and draws text in which the full-width plus or the drag handle may be missing from
 * every font on hand. pieces splits a text into runs the font draws and single missing signs.
 * advance adds up the widths of those pieces, and pieceWidth gives each one. When anything needs a
 * shape, draw lays the pieces out left to right on one line, writing runs with drawText and
 * missing signs with drawShape. Because draw uses the same pieces and widths, advance and draw
 * agree on every width.
 */
#include "ui/SignText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace vellaro::SignText {

namespace {

constexpr char32_t fullWidthPlus = 0xFF0B;
constexpr char32_t dragHandle = 0x283F;

// A piece of the text: a run the font draws, or one sign drawn as a shape.
struct Piece {
    QString text;
    char32_t shape = 0; // 0 for text
};

std::vector<Piece> pieces(const QFont& font, const QString& text) {
    std::vector<Piece> out;
    for (const char32_t c : text.toUcs4()) {
        // Only the two known signs are tested against the font; every other character counts as
        // drawn, whether or not a font has it.
        const bool drawn = (c != fullWidthPlus && c != dragHandle) || fontDraws(font, c);
        if (!drawn) {
            out.push_back({QString(), c});
            continue;
        }
        // A drawn character opens a new run at the start or after a shape, and otherwise joins the
        // current run: "a⠿bc" with the handle missing gives three pieces, "a", the handle and
        // "bc".
        if (out.empty() || out.back().shape != 0)
            out.push_back({});
        out.back().text += QString::fromUcs4(&c, 1);
    }
    return out;
}

// The room a shape takes: as wide as the sign would be in a font that has it.
double shapeWidth(const QFontMetricsF& metrics, char32_t sign) {
    // The plus takes a square cell as wide as the line is high; the handle takes 1.2 average
    // character widths.
    return sign == fullWidthPlus ? metrics.height() : metrics.averageCharWidth() * 1.2;
}

double pieceWidth(const QFontMetricsF& metrics, const Piece& piece) {
    return piece.shape ? shapeWidth(metrics, piece.shape) : metrics.horizontalAdvance(piece.text);
}

// The sign in `box`, centred on the middle of the capitals above `baseline`.
void drawShape(QPainter& painter, const QFontMetricsF& metrics, char32_t sign, const QRectF& box,
               double baseline) {
    // The centre sits half a cap height above the baseline, so a shape lines up with capitals
    // rather than with the whole line box.
    const QPointF centre(box.center().x(), baseline - metrics.capHeight() / 2);
    const QColor ink = painter.pen().color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (sign == fullWidthPlus) {
        // Arms of 0.42 cap heights make the plus 0.84 cap heights across, with a stroke a seventh
        // of the cap height but never under 1.
        const double arm = metrics.capHeight() * 0.42;
        painter.setPen(
            QPen(ink, std::max(1.0, metrics.capHeight() / 7), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    } else {
        // Two columns of three dots.
        const double step = metrics.capHeight() * 0.36;
        const double radius = std::max(0.75, step * 0.3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // Columns sit half a step either side of the centre and rows one step apart: a cap height
        // of 10 gives dots 3.6 apart with a radius of 1.08.
        for (int column = 0; column < 2; ++column)
            for (int row = -1; row <= 1; ++row)
                painter.drawEllipse(centre + QPointF((column - 0.5) * step, row * step), radius,
                                    radius);
    }
    painter.restore();
}

} // namespace

bool fontDraws(const QFont& font, char32_t sign) {
    return QFontMetricsF(font).inFontUcs4(sign);
}

double advance(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const Piece& piece : pieces(font, text))
        width += pieceWidth(metrics, piece);
    return width;
}

void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    const QFont font = painter.font();
    const std::vector<Piece> parts = pieces(font, text);
    // No pieces, or a single text run, means no shape is needed, so the text goes to drawText
    // unchanged with its alignment.
    if (parts.size() <= 1 && (parts.empty() || parts.front().shape == 0)) {
        painter.drawText(rect, int(alignment), text);
        return;
    }
    const QFontMetricsF metrics(font);
    const double width = advance(font, text);
    double x = rect.left();
    // As drawText does for one line, the whole measured width is aligned once, and the pieces then
    // follow one another from x.
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    double top = rect.top();
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - metrics.height();
    else if (alignment & Qt::AlignVCenter)
        top = rect.center().y() - metrics.height() / 2;
    // Only the top of this box is used; it fixes the baseline that every shape shares.
    const QRectF line(x, top, width, metrics.height());
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    for (const Piece& piece : parts) {
        const QRectF box(x, rect.top(), pieceWidth(metrics, piece), rect.height());
        if (piece.shape)
            drawShape(painter, metrics, piece.shape, box, line.top() + metrics.ascent());
        else
            painter.drawText(box, int(Qt::AlignLeft | vertical), piece.text);
        // The next piece starts where this box ends.
        x = box.right();
    }
}

} // namespace vellaro::SignText
