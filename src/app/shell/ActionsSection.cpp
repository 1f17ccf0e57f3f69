/*
 * Builds the actions provider from the shared settings and microphone grant, a function-static
 * input mute and a SystemActions object that lives as long as the program. Actions that run
 * through the system runners are handed to MicrophonePermission::shared().perform instead of being
 * run directly.
 */
#include "app/shell/ActionsSection.h"

#include "app/shell/MicrophoneExplainerView.h"
#include "app/shell/MicrophonePermission.h"
#include "features/actions/ActionsProvider.h"
#include "features/actions/SystemActionRunners.h"
#include "model/SettingsStore.h"
#include "platform/audio/AudioInputMute.h"
#include "platform/audio/MicrophoneAuthorization.h"
#include "platform/session/ScreenshotFolder.h"
#include "platform/systemactions/SystemActions.h"

namespace vellaro {

namespace {

SystemActions& systemActions() {
    // Lives as long as the program: runners finish after the dial closed.
    static auto* actions = new SystemActions(SystemActions::Environment{
        .screenshotFolder = &screenshotFolder,
    });
    // Made on the first call; every later call returns the same object, which is never deleted.
    return *actions;
}

} // namespace

std::unique_ptr<SectionProvider> makeActionsProvider() {
    // Static, so every provider made here shares one AudioInputMute, made on the first call.
    static AudioInputMute input(AudioSystem::shared());
    SystemActions& actions = systemActions();
    return std::make_unique<ActionsProvider>(
        SettingsStore::shared(), MicrophoneAuthorization::shared(), input, actions.keepAwake(),
        systemActionRunners(actions, [](std::function<void()> action) {
            // The action is passed on to the shared microphone permission rather than run here.
            MicrophonePermission::shared().perform(std::move(action));
        }));
}

} // namespace vellaro
