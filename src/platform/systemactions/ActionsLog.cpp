/*
 * Defines the logging category the actions code logs under.
 */
#include "platform/systemactions/ActionsLog.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcActions, "vellaro.actions")

} // namespace vellaro
