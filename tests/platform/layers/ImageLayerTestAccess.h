#pragma once

// The image layer's scale, which the program leaves at one and tests vary; the
// layer names this its friend. `inside(*image).setContentsScale(2)`.

#include "platform/layers/ImageLayer.h"

namespace vellaro {

struct ImageLayerTestAccess {
    ImageLayer& layer;

    void setContentsScale(qreal scale) const { layer.setContentsScale(scale); }
};

inline ImageLayerTestAccess inside(ImageLayer& layer) {
    return {layer};
}

} // namespace vellaro
