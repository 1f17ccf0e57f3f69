#pragma once

#include "model/ClipboardPaneSource.h"
#include "model/SectionProvider.h"

namespace vellaro::windowshot {

// A still pane source for pictures: it shows what it was given and ignores
// every edit.
class SampleClipboardSource final : public SectionProvider, public ClipboardPaneSource {
public:
    std::vector<MenuItem> items() override { return {}; }
    void clearHistory() override {}
};

} // namespace vellaro::windowshot
