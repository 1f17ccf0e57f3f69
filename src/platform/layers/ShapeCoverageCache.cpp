/*
 * Keeps rasterised shape coverage, keyed by the shape's stored hash combined with a hash of the
 * matrix, in buckets of an unordered map; keys that collide are told apart by a full comparison of
 * shape and matrix. raster() reuses an entry whose matrix and shape match and whose pixel rect
 * contains the one requested. Otherwise it builds a new Raster, replaces or appends the entry, and
 * then evicts by least recent use until the byte total fits the budget. Each Raster holds a fill
 * mask and a stroke mask, plus up to three coloured images ordered most recent first.
 */
#include "platform/layers/ShapeCoverageCache.h"

#include "platform/layers/CoverageRasterizer.h"
#include "platform/layers/CoverageTint.h"
#include "platform/layers/PathHash.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <functional>

namespace vellaro {

namespace {

// The number of coloured images kept per Raster; when a fourth colouring is asked for, image()
// drops the one used least recently.
constexpr std::size_t tintsKept = 3;

// Hashes exactly the six components that sameMatrix compares, so equal matrices always land in the
// same bucket.
std::size_t hashMatrix(const QTransform& m) {
    std::size_t seed = 0;
    for (qreal v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
        hashCombine(seed, std::hash<double>{}(v));
    return seed;
}

// The comparison is exact rather than fuzzy, so a matrix that differs in any component becomes a
// separate entry.
bool sameMatrix(const QTransform& a, const QTransform& b) {
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           a.dx() == b.dx() && a.dy() == b.dy();
}

} // namespace

// Must be called again after any change to the fields it reads, because operator== and the cache's
// bucket key both use the stored hash. It returns *this, so a freshly built Shape can be hashed
// and returned in one expression.
ShapeCoverageCache::Shape& ShapeCoverageCache::Shape::hashed() {
    std::size_t seed = hashPath(path);
    hashCombine(seed, std::size_t(fillRule));
    hashCombine(seed, std::size_t(filled));
    hashCombine(seed, std::hash<double>{}(strokeWidth));
    hashCombine(seed, std::size_t(cap));
    hashCombine(seed, std::size_t(join));
    for (qreal dash : dashes)
        hashCombine(seed, std::hash<double>{}(dash));
    hash = seed;
    return *this;
}

// The hash is compared first as a cheap way to reject a match, and the path, the costliest
// comparison, comes last.
bool ShapeCoverageCache::Shape::operator==(const Shape& other) const {
    return hash == other.hash && fillRule == other.fillRule && filled == other.filled &&
           strokeWidth == other.strokeWidth && cap == other.cap && join == other.join &&
           dashes == other.dashes && path == other.path;
}

ShapeCoverageCache::Raster::Raster(const Shape& shape, const QTransform& matrix,
                                   const QRect& pixels)
    : matrix_(matrix), pixels_(pixels) {
    // Shifts the coverage so that pixels.topLeft() lands at (0,0) of the images; for example,
    // pixels at (10,20) moves everything by (-10,-20).
    const QTransform toPixels = matrix * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    if (shape.filled)
        fillCoverage_ = rasterizeCoverage(shape.path, toPixels, pixels.size(), shape.fillRule);
    // A width of zero means no stroke, which leaves strokeCoverage_ as a null image.
    if (shape.strokeWidth > 0.0) {
        QPainterPathStroker stroker;
        stroker.setWidth(shape.strokeWidth);
        stroker.setCapStyle(shape.cap);
        stroker.setJoinStyle(shape.join);
        if (!shape.dashes.isEmpty())
            stroker.setDashPattern(shape.dashes);
        // The stroke outline is filled with the winding rule so that overlapping stroke segments
        // do not cancel each other out.
        strokeCoverage_ = rasterizeCoverage(stroker.createStroke(shape.path), toPixels,
                                            pixels.size(), Qt::WindingFill);
    }
}

// A colour pair that is found is moved to the front; a pair that is missing is built by
// tintCoverage and inserted at the front, after the last tint is dropped if three are already
// held. The returned reference stays valid only until the next call that changes tints_.
const QImage& ShapeCoverageCache::Raster::image(QRgb fill, QRgb stroke) {
    const auto it = std::find_if(tints_.begin(), tints_.end(), [&](const Tint& t) {
        return t.fill == fill && t.stroke == stroke;
    });
    if (it != tints_.end()) {
        // Moves the found tint to index 0 and shifts the earlier ones back by one place, which
        // keeps the list ordered most recent first.
        std::rotate(tints_.begin(), it, it + 1);
    } else {
        if (tints_.size() >= tintsKept)
            tints_.pop_back();
        tints_.insert(tints_.begin(), Tint{fill, stroke,
                                           tintCoverage(pixels_.size(), fillCoverage_, fill,
                                                        strokeCoverage_, stroke)});
    }
    return tints_.front().image;
}

std::size_t ShapeCoverageCache::Raster::byteCount() const {
    // Counts both masks and every cached tint, so the total grows as image() adds colourings.
    auto bytes = std::size_t(fillCoverage_.sizeInBytes() + strokeCoverage_.sizeInBytes());
    for (const Tint& t : tints_)
        bytes += std::size_t(t.image.sizeInBytes());
    return bytes;
}

// Keeps only index 0, the colouring that image() returned last.
void ShapeCoverageCache::Raster::dropOlderTints() {
    if (tints_.size() > 1)
        tints_.erase(tints_.begin() + 1, tints_.end());
}

// A function-local static, created on first use and shared by every caller.
ShapeCoverageCache& ShapeCoverageCache::processWide() {
    static ShapeCoverageCache cache;
    return cache;
}

std::shared_ptr<ShapeCoverageCache::Raster>
ShapeCoverageCache::raster(const Shape& shape, const QTransform& matrix, const QRect& pixels) {
    // An empty rect yields a null pointer.
    if (pixels.isEmpty())
        return {};
    std::size_t key = shape.hash;
    hashCombine(key, hashMatrix(matrix));
    std::vector<Entry>& bucket = entries_[key];
    const auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) {
        return sameMatrix(e.raster->matrix(), matrix) && e.shape == shape;
    });
    // A larger cached raster can serve a smaller request. A request that reaches past the cached
    // rect forces a rebuild, which replaces the entry.
    if (it != bucket.end() && it->raster->pixels().contains(pixels)) {
        // clock_ goes up by one on every use, which gives evict() its ordering.
        it->lastUse = ++clock_;
        return it->raster;
    }
    auto raster = std::make_shared<Raster>(shape, matrix, pixels);
    // Replacing the entry in place keeps at most one entry per shape and matrix; a holder of the
    // old Raster keeps it alive through its shared_ptr.
    if (it != bucket.end()) {
        *it = Entry{shape, raster, ++clock_};
    } else {
        bucket.push_back(Entry{shape, raster, ++clock_});
    }
    // Eviction runs after insertion, so the new entry, which has the newest lastUse, goes last,
    // and goes only if it alone exceeds the budget.
    evict();
    return raster;
}

std::size_t ShapeCoverageCache::entryCount() const {
    std::size_t count = 0;
    for (const auto& [key, bucket] : entries_)
        count += bucket.size();
    return count;
}

std::size_t ShapeCoverageCache::byteCount() const {
    std::size_t bytes = 0;
    for (const auto& [key, bucket] : entries_)
        for (const Entry& e : bucket)
            bytes += e.raster->byteCount();
    return bytes;
}

void ShapeCoverageCache::setByteBudget(std::size_t bytes) {
    budget_ = bytes;
    evict();
}

void ShapeCoverageCache::clear() {
    entries_.clear();
}

void ShapeCoverageCache::releaseUnused() {
    for (auto& [key, bucket] : entries_) {
        // A use_count() of 1 means only the cache holds the raster.
        std::erase_if(bucket, [](const Entry& e) { return e.raster.use_count() == 1; });
        for (Entry& e : bucket)
            e.raster->dropOlderTints();
    }
    std::erase_if(entries_, [](const auto& item) { return item.second.empty(); });
}

// Tints grow after an entry is made, so the total is counted afresh; the
// cache holds a few dozen shapes, so that is cheap next to rasterising one.
void ShapeCoverageCache::evict() {
    std::size_t bytes = byteCount();
    // Each pass removes the entry with the smallest lastUse. For example, with a budget of 100 and
    // entries of 60 bytes (use 3) and 70 bytes (use 5), the 60-byte entry is removed and the loop
    // stops at 70.
    while (bytes > budget_) {
        std::vector<Entry>* oldestBucket = nullptr;
        std::size_t oldestIndex = 0;
        // Starts at the largest possible value so that the first entry seen becomes the candidate.
        std::uint64_t oldest = ~std::uint64_t{0};
        for (auto& [key, bucket] : entries_) {
            for (std::size_t i = 0; i < bucket.size(); ++i) {
                if (bucket[i].lastUse < oldest) {
                    oldest = bucket[i].lastUse;
                    oldestBucket = &bucket;
                    oldestIndex = i;
                }
            }
        }
        if (!oldestBucket)
            break;
        bytes -= (*oldestBucket)[oldestIndex].raster->byteCount();
        oldestBucket->erase(oldestBucket->begin() + std::ptrdiff_t(oldestIndex));
    }
    // Erasing inside the loop can leave buckets empty; they are removed here.
    std::erase_if(entries_, [](const auto& item) { return item.second.empty(); });
}

} // namespace vellaro
