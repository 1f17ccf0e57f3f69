/*
 * Passes the shell's update check on to the held `UpdateControls`.
 */
#include "app/shell/UpdaterCenterService.h"

#include "model/UpdateControls.h"

namespace vellaro {

void UpdaterCenterService::checkForUpdates() {
    controls_.checkForUpdates();
}

} // namespace vellaro
