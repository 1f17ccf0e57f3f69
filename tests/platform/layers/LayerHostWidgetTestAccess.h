#pragma once

// The host widget's tree and whether it waits on a frame tick, which tests
// and the dial's benchmark reach; the widget names this its friend.
// `inside(widget).isTicking()`.

#include "platform/layers/LayerHostWidget.h"

namespace vellaro {

struct LayerHostWidgetTestAccess {
    LayerHostWidget& widget;

    LayerTree& tree() const { return widget.tree(); }
    bool isTicking() const { return widget.isTicking(); }
};

inline LayerHostWidgetTestAccess inside(LayerHostWidget& widget) {
    return {widget};
}

} // namespace vellaro
