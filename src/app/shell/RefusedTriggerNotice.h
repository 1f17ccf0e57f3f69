#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vellaro {

// Tells the person, once per start and whether or not the desktop has a
// status area, which trigger another program holds and where to choose
// another; a trigger already told is not told again.
class RefusedTriggerNotice {
public:
    struct HotKeyRefusal {
        QString shortcut; // as the desktop shows it, "Ctrl+Alt+Space"
        std::int32_t status = 0;
    };

    explicit RefusedTriggerNotice(std::function<void(const QString& text)> notify);

    // Posts one notification naming the refused triggers not told before.
    void tell(const std::optional<HotKeyRefusal>& hotKey, std::optional<int> button);

    // The notification's text; empty when nothing was refused.
    static QString text(const std::optional<HotKeyRefusal>& hotKey, std::optional<int> button);

private:
    std::function<void(const QString&)> notify_;
    bool hotKeyTold_ = false;
    bool buttonTold_ = false;
};

} // namespace vellaro
