/*
 * Defines the dial view's logging category, which shows info messages and above by default.
 */
#include "features/dial/Logging.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcRadial, "vellaro.radial", QtInfoMsg)

} // namespace vellaro
