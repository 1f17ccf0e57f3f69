/*
 * Adapts the onboarding window controller to the shell's setup-assistant interface, which is also
 * a dial gate; it always reports itself available and holds only a reference to the controller,
 * which must outlive it.
 */
#pragma once

#include "app/shell/SetupAssistant.h"

namespace vellaro {

class OnboardingWindowController;

class OnboardingSetupAssistant final : public SetupAssistant {
public:
    explicit OnboardingSetupAssistant(OnboardingWindowController& controller)
        : controller_(controller) {}

    bool isAvailable() const override { return true; }
    void show(bool restart) override;
    bool holdsBackDial() const override;
    void bringForward() override;

private:
    OnboardingWindowController& controller_;
};

} // namespace vellaro
