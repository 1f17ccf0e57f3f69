/*
 * Paints a path either from a cached bitmap at device resolution or, when that is not possible,
 * directly with QPainter. paintContents splits the device transform into a whole-pixel offset and
 * a sub-pixel matrix rounded to sixteenths. It then has updateRaster fetch coverage from the
 * shared cache using the key from shapeFor, and draws the coloured image at a whole device pixel.
 * Setters for geometry and stroke style bump look_ and drop raster_, while colour and width go
 * through setValue, so rasterMatches and updateRaster compare those values against the raster they
 * hold. raster_ is mutable because this caching happens during const painting.
 */
#include "platform/layers/ShapeLayer.h"

#include "platform/layers/AlignedImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellaro {

void ShapeLayer::setPath(const QPainterPath& path) {
    // The layer's own fill rule is reapplied, so whatever rule the incoming path carries is
    // ignored.
    path_ = path;
    path_.setFillRule(fillRule_);
    lookChanged();
}

void ShapeLayer::setFillRule(Qt::FillRule rule) {
    fillRule_ = rule;
    path_.setFillRule(rule);
    lookChanged();
}

void ShapeLayer::setFillColor(const QColor& color) {
    // An invalid colour becomes fully transparent, which counts as no fill.
    setValue(LayerProperty::FillColor, color.isValid() ? color : QColor(0, 0, 0, 0));
}

void ShapeLayer::setStrokeColor(const QColor& color) {
    setValue(LayerProperty::StrokeColor, color.isValid() ? color : QColor(0, 0, 0, 0));
}

void ShapeLayer::setLineWidth(double width) {
    // Negative widths are clamped to zero, which turns the stroke off.
    setValue(LayerProperty::LineWidth, std::max(width, 0.0));
}

void ShapeLayer::setLineCap(Qt::PenCapStyle cap) {
    lineCap_ = cap;
    lookChanged();
}

void ShapeLayer::setLineDashPattern(const QList<qreal>& pattern) {
    dashPattern_ = pattern;
    lookChanged();
}

void ShapeLayer::lookChanged() {
    // Bumping look_ marks the held raster as stale for rasterMatches and updateRaster; clearing
    // raster_ releases the shared coverage so that releaseUnused can drop it.
    ++look_;
    raster_ = {};
    changed();
}

bool ShapeLayer::contains(QPointF point) const {
    return path_.contains(point);
}

void ShapeLayer::paintContents(QPainter& painter, const LayerValues& values, bool animating) const {
    if (path_.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Including the device pixel ratio makes the bitmap at physical pixel resolution.
    const QTransform device = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    // A non-affine transform cannot be reproduced by a bitmap placed at a pixel offset, so the
    // path is painted directly.
    if (!device.isAffine()) {
        paintPath(painter, values);
        return;
    }
    // Whole-pixel moves reuse the raster; the fraction is part of its key.
    const qreal wholeX = std::floor(device.dx()), wholeY = std::floor(device.dy());
    // Rounding the fraction to sixteenths limits how many distinct keys one shape can produce; for
    // example, an offset of 10.53 keeps 10 as the whole part and rounds 0.53 to 8/16 = 0.5.
    const auto sixteenth = [](qreal v) { return std::round(v * 16.0) / 16.0; };
    const QTransform matrix(device.m11(), device.m12(), device.m21(), device.m22(),
                            sixteenth(device.dx() - wholeX), sixteenth(device.dy() - wholeY));
    Raster& r = raster_;
    // Applies only when the held image already has the right look and colours but a different
    // matrix; the cache is not consulted on this path.
    if (animating && rasterMatches(values) && !qFuzzyCompare(r.coverage->matrix(), matrix)) {
        // Moving under an animation: resample what we have rather than redraw.
        const QRect& pixels = r.coverage->pixels();
        painter.save();
        // Maps image pixels through the raster's own inverse matrix back into layer space and then
        // through the current world transform, so the old bitmap is stretched to the new
        // placement.
        painter.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) *
                                  r.coverage->matrix().inverted() * painter.worldTransform());
        painter.drawImage(QPointF(0, 0), r.image);
        painter.restore();
        return;
    }
    updateRaster(matrix, values);
    // A null image means updateRaster produced no raster, for example because the extent was too
    // large or empty.
    if (r.image.isNull()) {
        paintPath(painter, values);
        return;
    }
    // The raster's rect lies in the space of the fractional matrix; adding back the whole-pixel
    // offset gives its device position.
    drawImageAtDevicePixel(
        painter, r.coverage->pixels().topLeft() + QPoint(int(wholeX), int(wholeY)), r.image);
}

bool ShapeLayer::rasterMatches(const LayerValues& values) const {
    const Raster& r = raster_;
    // A stroke counts only when its colour is visible and its width is positive, matching
    // shapeFor, so a transparent stroke matches no stroke.
    const bool stroked = values.strokeColor.alpha() > 0 && values.lineWidth > 0.0;
    return r.coverage && !r.image.isNull() && r.look == look_ &&
           r.filled == (values.fillColor.alpha() > 0) &&
           r.strokeWidth == (stroked ? values.lineWidth : 0.0) &&
           r.fill == values.fillColor.rgba() && r.stroke == values.strokeColor.rgba();
}

ShapeCoverageCache::Shape ShapeLayer::shapeFor(const LayerValues& values) const {
    const bool stroked = values.strokeColor.alpha() > 0 && values.lineWidth > 0.0;
    // The filled flag, stroke width and dashes follow the same visibility rules as updateRaster,
    // so the cache key reflects only what is drawn; dashes are dropped when there is no stroke.
    ShapeCoverageCache::Shape shape{path_,
                                    fillRule_,
                                    values.fillColor.alpha() > 0,
                                    stroked ? values.lineWidth : 0.0,
                                    lineCap_,
                                    lineJoin_,
                                    stroked ? dashesInLineWidths(values.lineWidth) : QList<qreal>(),
                                    0};
    return shape.hashed();
}

void ShapeLayer::updateRaster(const QTransform& matrix, const LayerValues& values) const {
    Raster& r = raster_;
    // The extent is mapped into the matrix's space as a pixel rect; if there is none, or it is
    // over 4096 pixels on a side, nothing is rasterised.
    const std::optional<QRect> covered = coveringPixels(matrix.mapRect(contentsExtent(values)));
    if (!covered || covered->width() > 4096 || covered->height() > 4096) {
        r = {}; // drawn straight from the path instead
        return;
    }
    // Adds a one-pixel margin on each side; for example, (3,4) at 10x10 becomes (2,3) at 12x12.
    const QRect pixels = covered->adjusted(-1, -1, 1, 1);
    const bool filled = values.fillColor.alpha() > 0;
    const bool stroked = values.strokeColor.alpha() > 0 && values.lineWidth > 0.0;
    const double strokeWidth = stroked ? values.lineWidth : 0.0;
    // A difference in look, fill or stroke width, a matrix that is not fuzzily equal, or a needed
    // rect outside the held one means asking the cache again; the new Raster's zeroed colours and
    // null image make the code below build the tint.
    if (!r.coverage || r.look != look_ || r.filled != filled || r.strokeWidth != strokeWidth ||
        !qFuzzyCompare(r.coverage->matrix(), matrix) || !r.coverage->pixels().contains(pixels)) {
        r = Raster{ShapeCoverageCache::processWide().raster(shapeFor(values), matrix, pixels),
                   look_,
                   filled,
                   strokeWidth,
                   {},
                   0,
                   0};
        // With no coverage, r.image stays null and paintContents paints the path instead.
        if (!r.coverage)
            return;
    }
    // A change of colour alone reuses the coverage and asks it for another tint, which it may
    // already hold.
    if (r.image.isNull() || r.fill != values.fillColor.rgba() ||
        r.stroke != values.strokeColor.rgba()) {
        r.fill = values.fillColor.rgba();
        r.stroke = values.strokeColor.rgba();
        r.image = r.coverage->image(r.fill, r.stroke);
    }
}

QList<qreal> ShapeLayer::dashesInLineWidths(double lineWidth) const {
    // Qt measures dashes in line widths; ours are in layer units.
    QList<qreal> dashes;
    dashes.reserve(dashPattern_.size() * 2);
    // Each length is divided by the line width, and negative lengths count as zero; both callers
    // reach this only with a positive width.
    for (qreal length : dashPattern_)
        dashes.append(std::max(length, 0.0) / lineWidth);
    // A pattern of odd length is repeated once to give whole dash and gap pairs; for example, {6}
    // at width 2 becomes {3, 3}.
    if (dashes.size() % 2 == 1)
        dashes.append(dashes);
    return dashes;
}

void ShapeLayer::paintPath(QPainter& painter, const LayerValues& values) const {
    // Uses the same visibility rules as the raster path, so switching between the two paths does
    // not change what is drawn.
    if (values.fillColor.alpha() > 0)
        painter.fillPath(path_, values.fillColor);
    if (values.strokeColor.alpha() > 0 && values.lineWidth > 0.0) {
        QPen pen(values.strokeColor, values.lineWidth, Qt::SolidLine, lineCap_, lineJoin_);
        if (!dashPattern_.isEmpty())
            pen.setDashPattern(dashesInLineWidths(values.lineWidth));
        painter.strokePath(path_, pen);
    }
}

QRectF ShapeLayer::contentsExtent(const LayerValues& values) const {
    if (path_.isEmpty())
        return {};
    // Miter joins can reach a few line widths past the path.
    const qreal grow = values.strokeColor.alpha() > 0 ? values.lineWidth * 2.0 : 0.0;
    return path_.controlPointRect().adjusted(-grow, -grow, grow, grow);
}

} // namespace vellaro
