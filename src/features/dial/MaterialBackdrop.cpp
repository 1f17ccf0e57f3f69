/*
 * Grabs the screen under the dial, blurs it on one long-lived worker thread, and paints the sharp
 * picture with its blurred copy inside the dial's shapes. capture() or setSnapshot() stores the
 * grab and marks a blur as pending, and startBlur() runs it. The watcher's finished handler stores
 * the result and its arrival time, and paint fades the blur in from that time over fadeDuration.
 * After the fade, paint copies a cached composition that is rebuilt only when size, pixel ratio or
 * shapes change. forgetBlur() drops every cache and any blur in flight.
 */
#include "features/dial/MaterialBackdrop.h"

#include "features/dial/BoxBlur.h"
#include "features/dial/DialTiming.h"
#include "features/dial/Logging.h"
#include "features/dial/ScreenGrab.h"
#include "platform/layers/CoverageRasterizer.h"
#include "platform/windows/CompositingManager.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace vellaro {

namespace {

// The radius boxBlurred gets, for both the immediate blur and the worker blur.
constexpr int blurRadius = 18;

// Every blur runs on one thread kept for the program's life: glibc gives each
// thread that allocates its own heap, and a picture-sized blur on whichever
// pool thread was free left about a megabyte behind in each of them.
QThreadPool& blurThread() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        // A negative expiry keeps the single thread alive while idle instead of letting it end.
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

// `image` with each pixel scaled by the coverage's at the same place.
QImage maskedBy(const QImage& image, const QImage& coverage) {
    // Premultiplied, so scaling all four channels by the same coverage keeps each pixel valid. The
    // loops assume coverage has one byte per pixel and is at least as large as the image.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        const uchar* cover = coverage.constScanLine(y);
        for (int x = 0; x < masked.width(); ++x) {
            const uint c = cover[x];
            const QRgb p = line[x];
            // Rounds to the nearest value: channel 200 at coverage 128 gives (25600 + 127) / 255 =
            // 100.
            auto scale = [c](uint channel) { return (channel * c + 127) / 255; };
            line[x] = qRgba(int(scale(uint(qRed(p)))), int(scale(uint(qGreen(p)))),
                            int(scale(uint(qBlue(p)))), int(scale(uint(qAlpha(p)))));
        }
    }
    return masked;
}

} // namespace

bool MaterialBackdrop::compositingManagerPresent() {
    return vellaro::compositingManagerPresent();
}

MaterialBackdrop::Mode MaterialBackdrop::modeFor(bool previewMode, bool compositing) {
    if (previewMode)
        return Mode::none;
    return compositing ? Mode::translucentWindow : Mode::screenSnapshot;
}

MaterialBackdrop::MaterialBackdrop(Mode mode, Scheduler& scheduler)
    : mode_(mode), scheduler_(scheduler) {}

MaterialBackdrop::~MaterialBackdrop() = default;

void MaterialBackdrop::prepareWindow(QWidget& window) const {
    if (mode_ == Mode::translucentWindow)
        window.setAttribute(Qt::WA_TranslucentBackground);
}

void MaterialBackdrop::capture(QScreen* screen, const QRect& area) {
    // In other modes or without a screen nothing happens, and an earlier snapshot stays as it was.
    if (mode_ != Mode::screenSnapshot || !screen)
        return;
    const QImage grab = grabScreenArea(screen, area);
    if (grab.isNull()) {
        qCWarning(lcRadial) << "Could not grab the screen under the dial";
        return;
    }
    setSnapshot(grab, Blur::onWorker);
}

void MaterialBackdrop::setSnapshot(const QImage& snapshot, Blur blur) {
    // Drops any blur still in flight first, so a worker that finishes later cannot put an old blur
    // over the new snapshot.
    forgetBlur();
    snapshot_ = snapshot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (blur == Blur::now)
        blurred_ = boxBlurred(snapshot_, blurRadius);
    else
        blurred_ = QImage();
    // With Blur::now the copy is already made, so nothing waits for startBlur().
    blurPending_ = blur == Blur::onWorker;
}

void MaterialBackdrop::forgetBlur() {
    if (worker_) {
        // Disconnected so that a finished signal from the old blur no longer reaches the handler.
        // Releasing leaves worker_ null, and the watcher is deleted by the event loop.
        worker_->disconnect();
        worker_.release()->deleteLater();
    }
    blurPending_ = false;
    blurArrived_.reset();
    composed_ = QImage();
    composedShapes_ = QPainterPath();
    blurInside_ = QImage();
    blurInsideShapes_ = QPainterPath();
}

void MaterialBackdrop::startBlur() {
    if (!blurPending_)
        return;
    // Cleared first, so a second call starts nothing until setSnapshot marks another blur.
    blurPending_ = false;
    // A new watcher per blur: a result of an earlier one can no longer arrive.
    worker_ = std::make_unique<QFutureWatcher<QImage>>();
    QFutureWatcher<QImage>* watcher = worker_.get();
    // The watcher is the context object, so the handler runs in the watcher's thread and goes away
    // with it.
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [this, watcher] {
        blurred_ = watcher->result();
        blurArrived_ = scheduler_.now();
        // Leaves worker_ null, so a later forgetBlur has nothing to disconnect. The watcher is
        // deleted only after this handler returns.
        worker_.release()->deleteLater();
        if (onBlurred)
            onBlurred();
    });
    // The task gets its own copy of snapshot_ and blurRadius, so later changes to snapshot_ do not
    // reach the running blur.
    watcher->setFuture(QtConcurrent::run(&blurThread(), boxBlurred, snapshot_, blurRadius));
}

void MaterialBackdrop::release() {
    forgetBlur();
    snapshot_ = QImage();
    blurred_ = QImage();
}

std::size_t MaterialBackdrop::byteCount() const {
    return std::size_t(snapshot_.sizeInBytes() + blurred_.sizeInBytes() + composed_.sizeInBytes() +
                       blurInside_.sizeInBytes());
}

double MaterialBackdrop::blurOpacity() const {
    // Only a blur from a worker has an arrival time. A blur made at once is shown at full opacity
    // from the first frame.
    if (!blurArrived_)
        return 1.0;
    const double fraction = std::chrono::duration<double>(scheduler_.now() - *blurArrived_) /
                            std::chrono::duration<double>(fadeDuration);
    // Eases the elapsed fraction of fadeDuration: 75 ms into the 150 ms fade gives easeOut's value
    // at 0.5.
    return fraction >= 1.0 ? 1.0 : DialTiming::easeOut().valueAt(fraction);
}

bool MaterialBackdrop::fadingIn() const {
    return hasBlur() && blurOpacity() < 1.0;
}

void MaterialBackdrop::paint(QPainter& painter, const QSize& size, const QPainterPath& shapes,
                             bool blur) {
    if (!paints())
        return;
    const QRectF target(QPointF(0, 0), QSizeF(size));
    // Without a blurred copy, or when the caller wants none, the sharp snapshot covers the whole
    // widget.
    if (!blur || !hasBlur()) {
        painter.drawImage(target, snapshot_);
        return;
    }
    const double opacity = blurOpacity();
    // During the fade each frame layers the two again, because the composed cache is built at full
    // opacity only.
    if (opacity < 1.0) {
        paintLayers(painter, target, shapes, opacity);
        return;
    }
    painter.drawImage(target, composed(painter, size, shapes));
}

void MaterialBackdrop::paintLayers(QPainter& painter, const QRectF& target,
                                   const QPainterPath& shapes, double blurOpacity) {
    painter.drawImage(target, snapshot_);
    painter.save();
    // Multiplies into the painter's current opacity, so any opacity the caller set still applies
    // to the blur.
    painter.setOpacity(painter.opacity() * blurOpacity);
    if (const QImage& inside = blurInside(painter, target.size(), shapes); !inside.isNull()) {
        painter.drawImage(target, inside);
    } else {
        painter.setClipPath(shapes);
        painter.drawImage(target, blurred_);
    }
    painter.restore();
}

// The blurred copy already cut to the shapes, so that a frame draws it
// unclipped: Qt splits an image drawn through a clip path across its thread
// pool and waits for the slowest thread, which under load costs the frame
// more than the drawing. Null when the copy does not match the painter's
// pixels one to one (it is then drawn through the clip).
const QImage& MaterialBackdrop::blurInside(const QPainter& painter, const QSizeF& size,
                                           const QPainterPath& shapes) {
    // Compares device pixels: a 480×480 target at ratio 2 needs a 960×960 copy. On a mismatch the
    // cut copy is cleared and paintLayers clips instead.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = (size * ratio).toSize();
    if (blurred_.size() != pixels) {
        blurInside_ = QImage();
        return blurInside_;
    }
    // Reused while pixels and shapes match, so a frame rasterizes again only after the shapes
    // change.
    if (blurInside_.size() == pixels && blurInsideShapes_ == shapes)
        return blurInside_;
    // Coverage is rasterized at the device ratio, so it lines up with the blurred copy pixel for
    // pixel.
    const QImage coverage =
        rasterizeCoverage(shapes, QTransform::fromScale(ratio, ratio), pixels, shapes.fillRule());
    blurInside_ = maskedBy(blurred_, coverage);
    blurInside_.setDevicePixelRatio(blurred_.devicePixelRatio());
    blurInsideShapes_ = shapes;
    return blurInside_;
}

const QImage& MaterialBackdrop::composed(const QPainter& painter, const QSize& size,
                                         const QPainterPath& shapes) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The blurred copy is not part of this key. It holds because forgetBlur clears composed_ each
    // time a new snapshot, and so a new blur, comes in.
    if (composed_.size() == pixels && composed_.devicePixelRatio() == ratio &&
        composedShapes_ == shapes)
        return composed_;
    composed_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    composed_.setDevicePixelRatio(ratio);
    // Starts transparent, and paintLayers then draws the whole snapshot over it.
    composed_.fill(Qt::transparent);
    QPainter into(&composed_);
    into.setRenderHints(painter.renderHints());
    // Full blur opacity, since paint uses this picture only once the fade is over.
    paintLayers(into, QRectF(QPointF(0, 0), QSizeF(size)), shapes, 1.0);
    composedShapes_ = shapes;
    return composed_;
}

} // namespace vellaro
