/*
 * Defines the lcWorkspaces logging category, named vellaro.workspaces, for workspace log output.
 */
#include "features/workspaces/Logging.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcWorkspaces, "vellaro.workspaces")

} // namespace vellaro
