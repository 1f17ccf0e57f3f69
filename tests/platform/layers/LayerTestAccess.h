#pragma once

// What tests read off a layer that drawing never asks; the layer names this
// its friend. `inside(*layer).animationKeys()`.

#include "platform/layers/Layer.h"

namespace vellaro {

struct LayerTestAccess {
    const Layer& layer;

    Layer* superlayer() const { return layer.superlayer(); }
    QStringList animationKeys() const { return layer.animationKeys(); }
};

inline LayerTestAccess inside(const Layer& layer) {
    return {layer};
}

} // namespace vellaro
