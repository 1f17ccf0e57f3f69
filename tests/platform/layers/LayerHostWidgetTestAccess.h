#pragma once

// Whether the host widget waits on a frame tick, which only tests ask; the
// widget names this its friend. `inside(widget).isTicking()`.

#include "platform/layers/LayerHostWidget.h"

namespace vellaro {

struct LayerHostWidgetTestAccess {
    const LayerHostWidget& widget;

    bool isTicking() const { return widget.isTicking(); }
};

inline LayerHostWidgetTestAccess inside(const LayerHostWidget& widget) {
    return {widget};
}

} // namespace vellaro
