/*
 * Forwards the shell's launch-time nudge check to the onboarding HapticsNudge.
 */
#include "app/shell/HapticsNudgeAdapter.h"

#include "windows/onboarding/HapticsNudge.h"

namespace vellaro {

void HapticsNudgeAdapter::showIfNeeded() {
    nudge_.showIfNeeded();
}

} // namespace vellaro
