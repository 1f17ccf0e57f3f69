/*
 * Builds the system's general font at a given weight, sized in points for dial layers or in whole
 * pixels for widgets.
 */
#include "model/DialFont.h"

#include <QFontDatabase>
#include <cmath>

namespace vellaro {

QFont dialFont(double points, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QFont widgetFont(double points, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Rounds to the nearest pixel, with a minimum of 1: 12.5 gives 13, and 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(points))));
    font.setWeight(weight);
    return font;
}

} // namespace vellaro
