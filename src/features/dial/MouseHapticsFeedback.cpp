/*
 * Passes each dial tick request to the haptics client unchanged.
 */
#include "features/dial/MouseHapticsFeedback.h"

#include "platform/haptics/MouseHapticsClient.h"

namespace vellaro {

void MouseHapticsFeedback::tickIfDue() {
    client_.tickIfDue();
}

} // namespace vellaro
