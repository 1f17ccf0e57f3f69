#pragma once

// The dash a shape layer was given, which drawing reads off its members; the
// layer names this its friend. `inside(*shape).lineDashPattern()`.

#include "platform/layers/ShapeLayer.h"

namespace vellaro {

struct ShapeLayerTestAccess {
    const ShapeLayer& layer;

    const QList<qreal>& lineDashPattern() const { return layer.lineDashPattern(); }
};

inline ShapeLayerTestAccess inside(const ShapeLayer& layer) {
    return {layer};
}

} // namespace vellaro
