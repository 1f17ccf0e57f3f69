#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace vellaro {

// The extensions the server of one X connection offers, asked all together
// once when the connection opens. xcb keeps the answers too, so requests of an
// extension found here cost no further round trip to find its opcode.
class X11Extensions {
public:
    // xwayland: announced by newer XWayland servers only, never used.
    enum class Name { xfixes, xinput, xtest, xkb, screenSaver, resource, randr, xwayland };
    static constexpr std::size_t count = 8;

    // Sends the questions without waiting, for a batch with other requests.
    static void ask(xcb_connection_t* connection);
    // Collects the answers; none when the connection failed.
    explicit X11Extensions(xcb_connection_t* connection = nullptr);

    bool has(Name name) const { return found_[std::size_t(name)].present; }
    // The extension's request code, which its generic events carry; 0 when it is missing.
    std::uint8_t majorOpcode(Name name) const { return found_[std::size_t(name)].majorOpcode; }
    // The code of the extension's first event; 0 when it is missing.
    std::uint8_t firstEvent(Name name) const { return found_[std::size_t(name)].firstEvent; }

private:
    struct Found {
        bool present = false;
        std::uint8_t majorOpcode = 0;
        std::uint8_t firstEvent = 0;
    };
    std::array<Found, count> found_{};
};

} // namespace vellaro
