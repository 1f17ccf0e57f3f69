/*
 * Builds ActionRunners on one SystemActions instance and installs the failure and setup alerts on
 * its parts. Every runner captures actions, or its Do Not Disturb runner, by reference, so actions
 * must outlive the returned runners.
 */
#include "features/actions/SystemActionRunners.h"

#include "features/actions/ActionAlerts.h"
#include "platform/alerts/FailureAlert.h"
#include "platform/systemactions/SystemActions.h"

namespace vellaro {

ActionRunners systemActionRunners(SystemActions& actions,
                                  std::function<void(std::function<void()>)> withMicrophone) {
    // The same setup alert serves two paths: the runner's own needs-setup report and the item's
    // "Setup Instructions…" entry.
    DoNotDisturbRunner& doNotDisturb = actions.doNotDisturb();
    auto showSetup = [&doNotDisturb] {
        ActionAlerts::showDoNotDisturbSetup(
            DoNotDisturbRunner::supportedServersText(),
            [&doNotDisturb] { doNotDisturb.openNotificationSettings(); });
    };
    doNotDisturb.setOnNeedsSetup(showSetup);
    // Lock and screenshot failures go straight to the generic failure alert.
    actions.locker().setOnFailure(&showFailureAlert);
    actions.screenshots().setOnFailure(&showFailureAlert);

    ActionRunners runners;
    runners.screenshot = [&actions](ScreenshotArea area, ScreenshotDestination destination) {
        actions.screenshots().capture(area, destination);
    };
    runners.toggleDoNotDisturb = [&doNotDisturb] { doNotDisturb.toggle(); };
    runners.showDoNotDisturbSetup = showSetup;
    runners.doNotDisturbBackend = [&doNotDisturb] { return doNotDisturb.backendName(); };
    runners.watchDoNotDisturbBackend = [&doNotDisturb](std::function<void()> changed) {
        doNotDisturb.setOnBackendChanged(std::move(changed));
    };
    runners.toggleDarkMode = [&actions] { actions.toggleDarkMode(); };
    runners.lockScreen = [&actions] { actions.locker().lock(); };
    runners.emptyTrash = [&actions] {
        // Alerts only when some mounts did not answer. unreachableTrashMessage gives none when
        // every mount answered, so a full success stays silent.
        actions.trash().empty([](const TrashEmptier::Result& result) {
            if (const auto message = ActionAlerts::unreachableTrashMessage(result.unreachable))
                showFailureAlert(*message);
        });
    };
    runners.withMicrophone = std::move(withMicrophone);
    return runners;
}

} // namespace vellaro
