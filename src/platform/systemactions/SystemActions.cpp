/*
 * Builds and owns every system-action runner, wiring them to one tool launcher and the session and
 * system buses.
 */
#include "platform/systemactions/SystemActions.h"

#include "platform/systemactions/DarkModeToggle.h"

namespace vellaro {

// launcher_ is declared first, so it is built before the runners that take it by reference.
SystemActions::SystemActions(Services services)
    : launcher_(services.toolPath),
      screenshots_(launcher_, {services.currentDesktop, services.screenshotFolder}),
      doNotDisturb_(services.bus, launcher_),
      locker_(services.bus, services.systemBus, launcher_, services.scheduler),
      trash_(services.trash), keepAwake_(services.bus, services.systemBus) {
    doNotDisturb_.identifyServer();
}

void SystemActions::toggleDarkMode() {
    DarkModeToggle::toggle();
}

} // namespace vellaro
