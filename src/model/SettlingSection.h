#pragma once

namespace vellaro {

// A section whose items come from outside a while after it starts (the
// recent files, the sound server's devices): whether it has them yet.
class SettlingSection {
public:
    virtual ~SettlingSection() = default;

    virtual bool hasSettled() const = 0;
};

} // namespace vellaro
