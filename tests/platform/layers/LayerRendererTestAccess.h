#pragma once

// What tests and the dial's benchmark reach inside the renderer: a frame drawn
// to an image, the shadow cache and the scratch buffers; the renderer names
// this its friend. `inside(renderer).renderToImage(...)`.

#include "platform/layers/LayerRenderer.h"
#include "platform/layers/ShadowCacheTestAccess.h"

namespace vellaro {

struct LayerRendererTestAccess {
    LayerRenderer& renderer;

    QImage renderToImage(const Layer& root, QSizeF size, qreal pixelRatio, Scheduler::TimePoint now,
                         const QColor& background = Qt::transparent) const {
        return renderer.renderToImage(root, size, pixelRatio, now, background);
    }
    ShadowCache& shadowCache() const { return renderer.shadowCache(); }
    std::size_t scratchBytes() const { return renderer.scratchBytes(); }
};

inline LayerRendererTestAccess inside(LayerRenderer& renderer) {
    return {renderer};
}

} // namespace vellaro
