#pragma once

// The prompt's window, which production code reaches only through show();
// the prompt names this its friend. `inside(prompt).window()`.

#include "windows/capturename/CaptureNamePrompt.h"

namespace vellaro {

struct CaptureNamePromptTestAccess {
    const CaptureNamePrompt& prompt;

    // Open or closed; null when there is none.
    CaptureNameView* window() const { return prompt.window_.get(); }
};

inline CaptureNamePromptTestAccess inside(const CaptureNamePrompt& prompt) {
    return {prompt};
}

} // namespace vellaro
