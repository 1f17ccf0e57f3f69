/*
 * Keeps one system-wide hot key registered through a HotKeyGrabber and relays its presses and
 * releases to onHotKeyDown and onHotKeyUp. registerHotKey checks the modifier rule and asks the
 * grabber, and it swaps out the previous registration only on success. Each refusal is logged and
 * remembered, so statusOf can report it later to the hint line. The destructor clears the
 * grabber's handlers so no event reaches a destroyed center.
 */
#include "app/shell/HotKeyCenter.h"

#include "app/shell/HintLine.h"
#include "app/shell/Logging.h"
#include "model/HotKeyText.h"
#include "platform/input/HotKeyGrabber.h"
#include "platform/input/XcbHotKeyGrabber.h"

namespace vellaro {

namespace {

// The status stays for whoever reads logs by it; the words say what it means.
void logRefusal(std::uint32_t keyCode, std::uint32_t modifiers, std::int32_t status) {
    // The message reads as a sentence: for the taken status it ends "<shortcut> is taken by
    // another app."
    qCCritical(hotKeyLog).noquote()
        << QStringLiteral("Could not register hot key (status %1): %2%3.")
               .arg(status)
               .arg(HotKeyText::shortcutText(keyCode, modifiers), HintLine::refusal(status));
}

} // namespace

HotKeyCenter::HotKeyCenter(HotKeyGrabber& grabber) : grabber_(grabber) {
    // One key is registered at a time, so any event of ours is that key.
    grabber_.setHandlers(
        [this](HotKeyGrabber::HotKeyId) {
            // The callback is copied before it is called, so a handler that reassigns onHotKeyDown
            // does not destroy the function while it runs.
            if (const auto down = onHotKeyDown)
                down();
        },
        [this](HotKeyGrabber::HotKeyId) {
            if (const auto up = onHotKeyUp)
                up();
        });
}

HotKeyCenter::~HotKeyCenter() {
    grabber_.setHandlers({}, {});
}

bool HotKeyCenter::isRegistered(std::uint32_t keyCode, std::uint32_t modifiers) const {
    return hotKeyRef_ && registeredCode_ == keyCode && registeredModifiers_ == modifiers;
}

std::int32_t HotKeyCenter::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    // Asking for the current combination again is a no-op that returns statusOk without touching
    // the grabber or the counter.
    if (isRegistered(keyCode, modifiers))
        return statusOk;
    // A combination without a required modifier is refused before the grabber is asked, so it is
    // never grabbed at all.
    if (!HotKeyText::hasRequiredModifier(modifiers)) {
        logRefusal(keyCode, modifiers, statusNeedsModifier);
        lastRefusal_ = Refusal{keyCode, modifiers, statusNeedsModifier};
        return statusNeedsModifier;
    }
    const HotKeyGrabber::Registration registration = grabber_.registerHotKey(keyCode, modifiers);
    if (registration.status != HotKeyGrabber::statusOk) {
        logRefusal(keyCode, modifiers, registration.status);
        lastRefusal_ = Refusal{keyCode, modifiers, registration.status};
        return registration.status;
    }
    // The old key goes only now that the new one holds.
    if (hotKeyRef_)
        grabber_.unregisterHotKey(*hotKeyRef_);
    hotKeyRef_ = registration.id;
    registeredCode_ = keyCode;
    registeredModifiers_ = modifiers;
    // Only successful registrations advance the counter; refusals and the no-op path leave it
    // unchanged.
    ++nextRegistrationId_;
    return statusOk;
}

void HotKeyCenter::suspend() {
    grabber_.setMatchingPaused(true);
}

void HotKeyCenter::resume() {
    grabber_.setMatchingPaused(false);
}

std::int32_t HotKeyCenter::statusOf(std::uint32_t keyCode, std::uint32_t modifiers) const {
    if (isRegistered(keyCode, modifiers))
        return statusOk;
    // Only the most recent refusal is kept, so a refusal for a different combination is forgotten
    // once another one is refused.
    if (lastRefusal_ && lastRefusal_->keyCode == keyCode && lastRefusal_->modifiers == modifiers)
        return lastRefusal_->status;
    // A combination that was never tried and is not registered reports statusKeyTaken, so the hint
    // line calls it taken.
    return HotKeyGrabber::statusKeyTaken;
}

std::uint32_t HotKeyCenter::eventTime() const {
    return grabber_.eventTime();
}

QString HotKeyCenter::spacedDisplayString(const QString& display) {
    return HotKeyText::spacedDisplayString(display);
}

} // namespace vellaro
