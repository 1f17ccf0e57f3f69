/*
 * Defines lcOnboarding; its debug messages are off unless logging rules enable them.
 */
#include "windows/onboarding/Logging.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcOnboarding, "vellaro.onboarding", QtInfoMsg)

} // namespace vellaro
