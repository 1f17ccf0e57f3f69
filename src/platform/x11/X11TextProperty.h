#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace vellaro {

// UTF8_STRING properties of windows on Qt's connection. Main thread.
class X11TextProperty {
public:
    // Sets property `name` of `window` to `value`, flushed; nothing without X.
    static void set(std::uint32_t window, std::string_view name, const QByteArray& value);
};

} // namespace vellaro
