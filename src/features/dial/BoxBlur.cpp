/*
 * Blurs an image cheaply: it shrinks the image, runs box filters on the small copy, then scales
 * the result back to the original size. boxPass filters one direction in place, and the three
 * pairs of horizontal and vertical passes together approximate a smooth blur.
 */
#include "features/dial/BoxBlur.h"

#include <algorithm>
#include <vector>

namespace vellaro {

namespace {

constexpr int shrink = 4;

// One box pass along rows (horizontal) or columns, on premultiplied ARGB32.
void boxPass(QImage& image, int radius, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // Each row or column is copied out first, because the pass writes its results into the same
    // pixels it still has to read.
    std::vector<QRgb> line(std::size_t(length), 0);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](QRgb c, int sign) {
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Reads past either end repeat the edge pixel, so the borders are not pulled toward
        // transparent.
        auto at = [&](int i) { return line[std::size_t(std::clamp(i, 0, length - 1))]; };
        // Primes the running sum with the window centred on pixel 0. For radius 2 that covers
        // indices -2 to 2, which is pixel 0 three times plus pixels 1 and 2.
        for (int i = -radius; i <= radius; ++i)
            add(at(i), 1);
        for (int i = 0; i < length; ++i) {
            // Integer division truncates. Because the channels are premultiplied, averaging alpha
            // and colour together keeps them consistent.
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            // Slides the window one step: the sample leaving on the left is subtracted and the
            // next one on the right is added.
            add(at(i - radius), -1);
            add(at(i + radius + 1), 1);
        }
    }
}

} // namespace

QImage boxBlurred(const QImage& image, int radius) {
    // A null image or a radius of zero or less is returned unchanged.
    if (image.isNull() || radius <= 0)
        return image;
    // Divides each side by four with a floor of one pixel, so a 1000x600 image is blurred at
    // 250x150.
    const QSize small(std::max(1, image.width() / shrink), std::max(1, image.height() / shrink));
    QImage work = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The radius shrinks with the image but never drops below one: radius 10 becomes 2, and radius
    // 3 becomes 1.
    const int r = std::max(1, radius / shrink);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(work, r, true);
        boxPass(work, r, false);
    }
    return work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vellaro
