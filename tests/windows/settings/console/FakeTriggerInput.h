/*
 * Fakes for the console's trigger and input interfaces: each override logs the call or answers
 * from a public field, so a test sets those fields to choose the answers and reads them back to
 * see what the console did. FakeConsoleTriggers writes each call into a text log that take() hands
 * back and clears. FakeRecorderKeyboard answers keycodes from a fixed table and counts its grabs.
 * FakeButtonMonitor keeps the handler given to start() and forwards press() to it only while
 * watching.
 */
#pragma once

// The console recorders' view of the triggers and the input devices, as
// fakes: the calls they got, the statuses they give, the presses they hear.

#include "platform/input/ButtonMonitor.h"
#include "platform/input/HotKeyGrabber.h"
#include "platform/input/RecorderKeyboard.h"
#include "windows/settings/model/ConsoleTriggers.h"

#include <QStringList>
#include <map>
#include <optional>
#include <utility>

namespace vellaro::test {

class FakeConsoleTriggers final : public ConsoleTriggers {
public:
    QStringList calls;
    // Returned by every registerHotKey, so a test can make registration fail.
    std::int32_t nextStatus = HotKeyGrabber::statusOk;
    // Answers both resumeMouseTrigger and mouseTriggerIsTaken.
    bool buttonTaken = false;
    bool trusted = true;

    std::int32_t registerHotKey(std::uint32_t code, std::uint32_t mask) override {
        calls << QStringLiteral("register %1/%2").arg(code).arg(mask);
        return nextStatus;
    }
    void suspendHotKey() override { calls << "suspend hot key"; }
    void resumeHotKey() override { calls << "resume hot key"; }
    void suspendMouseTrigger() override { calls << "suspend mouse"; }
    bool resumeMouseTrigger() override {
        calls << "resume mouse";
        return buttonTaken;
    }
    bool isWindowAccessTrusted() override { return trusted; }
    // What another program holds: a hot key (Mac code and mask), the button.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> takenHotKey;
    bool hotKeyIsTaken(std::uint32_t code, std::uint32_t mask) override {
        // An empty optional never equals a pair, so by default no hot key is taken.
        return takenHotKey == std::pair(code, mask);
    }
    bool mouseTriggerIsTaken() override { return buttonTaken; }
    // Returns the log and empties it, so each check sees only the calls made since the last
    // take().
    QStringList take() { return std::exchange(calls, {}); }
};

// Keycodes of a US layout.
class FakeRecorderKeyboard final : public RecorderKeyboard {
public:
    // Keycodes not in the table get nullopt from baseKeysym.
    std::map<std::uint32_t, std::uint32_t> keysyms{{10, 0x31},   {38, 0x61},    {45, 0x6b},
                                                   {64, 0xffe9}, {50, 0xffe1},  {65, 0x20},
                                                   {71, 0xffc2}, {107, 0xff61}, {9, 0xff1b}};
    std::optional<std::uint32_t> heldWindow;
    int grabs = 0;
    // A refused grab is still counted in grabs and leaves heldWindow unchanged.
    bool refuse = false;

    bool grab(std::uint32_t window) override {
        ++grabs;
        if (refuse)
            return false;
        heldWindow = window;
        return true;
    }
    void release() override { heldWindow.reset(); }
    std::optional<std::uint32_t> baseKeysym(std::uint32_t keycode) override {
        const auto it = keysyms.find(keycode);
        return it == keysyms.end() ? std::nullopt : std::optional(it->second);
    }
};

class FakeButtonMonitor final : public ButtonMonitor {
public:
    bool available = true;
    bool watching = false;

    bool start(Handler handler) override {
        handler_ = std::move(handler);
        // The handler is kept even when the monitor is unavailable, but watching stays false, so
        // press() ignores it.
        watching = available;
        return available;
    }
    void stop() override {
        watching = false;
        handler_ = nullptr;
    }
    // A press anywhere in the session.
    void press(int cgButton) {
        // The handler is copied before the call, so a handler that calls stop() keeps running to
        // its end.
        if (const Handler handler = watching ? handler_ : nullptr)
            handler(cgButton);
    }

private:
    Handler handler_;
};

} // namespace vellaro::test
