#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace vellaro::SignText {

// Texts holding signs that common fonts lack: the full-width plus "＋"
// (CJK fonts only) and the drag handle "⠿" (braille, DejaVu and Noto Sans
// Symbols2 only). A sign no installed font draws, fallbacks included, is
// drawn as a shape of ours where the font would leave an empty box.

// Whether a font on hand draws `sign` in `font`.
bool fontDraws(const QFont& font, char32_t sign);

// The text's width as draw() lays it out.
double advance(const QFont& font, const QString& text);

// Draws `text` in the painter's font and pen as QPainter::drawText does,
// the signs the fonts lack as shapes.
void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

} // namespace vellaro::SignText
