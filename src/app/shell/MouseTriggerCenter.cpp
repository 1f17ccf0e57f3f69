/*
 * Holds the configured mouse button as a global trigger through a ButtonGrabber and relays its
 * presses and releases to onTriggerDown and onTriggerUp. apply reads the configured button and the
 * window-access trust, then grabs, ungrabs or records a refusal. After the first apply it reruns
 * by itself whenever trust changes. suspend and resume pass through to the grabber, and resume
 * settles whether the button is really held. armed_, activeButton_ and taken_ record whether a
 * grab is held or pending, for which button, and whether another program holds it.
 */
#include "app/shell/MouseTriggerCenter.h"

#include "app/shell/Logging.h"
#include "model/MouseButtonText.h"
#include "model/SettingsStore.h"
#include "platform/input/ButtonGrabber.h"
#include "platform/input/XcbButtonGrabber.h"
#include "platform/windows/X11WindowAccessTrust.h"

namespace vellaro {

MouseTriggerCenter::MouseTriggerCenter(ButtonGrabber& grabber, WindowAccessTrust& trust,
                                       std::function<int()> configuredButton)
    : grabber_(grabber), trust_(trust), configuredButton_(std::move(configuredButton)) {
    grabber_.setHandlers(
        [this] {
            if (const auto down = onTriggerDown)
                down();
        },
        [this] {
            if (const auto up = onTriggerUp)
                up();
        });
    // A window manager that starts after us grants the access late.
    trustChanged_ = QObject::connect(&trust_, &WindowAccessTrust::changed, [this] {
        // Before the first apply nothing is configured, so trust changes are ignored.
        if (applied_)
            apply();
    });
}

MouseTriggerCenter::~MouseTriggerCenter() {
    QObject::disconnect(trustChanged_);
    grabber_.setHandlers({}, {});
}

std::uint32_t MouseTriggerCenter::eventTime() const {
    return grabber_.eventTime();
}

void MouseTriggerCenter::apply() {
    applied_ = true;
    const int button = configuredButton_();
    // Buttons below 2 are never grabbed: whatever was held or pending is released and forgotten.
    if (button < 2) {
        taken_ = false;
        if (!activeButton_ && !armed_)
            return;
        disarm();
        activeButton_.reset();
        return;
    }
    const bool trusted = trust_.isTrusted();
    // Nothing to do when the same button is already in the wanted state. For example, button 4
    // armed while trusted stays as it is.
    if (activeButton_ == button && armed_ == trusted)
        return;
    disarm();
    activeButton_ = button;
    taken_ = false;
    // Untrusted, the button is remembered but not grabbed, so a later trust change re-applies it.
    if (!trusted) {
        qCInfo(mouseTriggerLog) << "Mouse trigger configured but Window access is not granted";
        return;
    }
    // While suspended the grabber only records the button and takes it on
    // resume, so a save during recording does not re-arm the trigger.
    const QString name = buttonName(button);
    switch (grabber_.grab(button)) {
    case ButtonGrabber::GrabResult::grabbed:
        armed_ = true;
        qCInfo(mouseTriggerLog).noquote() << "Mouse trigger armed for the" << name;
        return;
    case ButtonGrabber::GrabResult::pending:
        armed_ = true;
        qCInfo(mouseTriggerLog).noquote()
            << "Mouse trigger for the" << name << "waits for the recorder";
        return;
    // Another program holds it: taken_ is set and onRefused is told.
    case ButtonGrabber::GrabResult::buttonTaken:
        refused(button);
        return;
    case ButtonGrabber::GrabResult::invalidButton:
    // Other failures leave the button unarmed and not marked taken.
    case ButtonGrabber::GrabResult::unavailable:
        qCCritical(mouseTriggerLog).noquote() << "Could not grab the" << name;
        return;
    }
}

void MouseTriggerCenter::refused(int button) {
    taken_ = true;
    qCCritical(mouseTriggerLog).noquote()
        << QStringLiteral("Could not grab the %1: it is taken by another app.")
               .arg(buttonName(button));
    if (const auto tell = onRefused)
        tell(button);
}

void MouseTriggerCenter::disarm() {
    // Only a grab that is held or pending is released.
    if (armed_)
        grabber_.ungrab();
    armed_ = false;
}

void MouseTriggerCenter::suspend() {
    suspended_ = true;
    grabber_.suspend();
}

ButtonGrabber::GrabResult MouseTriggerCenter::resume() {
    suspended_ = false;
    const ButtonGrabber::GrabResult result = grabber_.resume();
    // Nothing was asked of the grabber for this trigger, so there is no refusal to report.
    if (!armed_)
        return result;
    // An earlier refusal is cleared before this resume's result decides again.
    taken_ = false;
    if (result == ButtonGrabber::GrabResult::buttonTaken)
        refused(activeButton_.value_or(-1));
    // A refused button is not held: a later apply() tries again.
    armed_ = result == ButtonGrabber::GrabResult::grabbed;
    return result;
}

QString MouseTriggerCenter::buttonName(long long button) {
    return MouseButtonText::buttonName(button);
}

} // namespace vellaro
