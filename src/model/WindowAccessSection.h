#pragma once

namespace vellaro {

// What the data source tells the windows section each time the dial is about
// to open: whether window access is granted now. The section announces a
// change when its items last reflected the other answer.
class WindowAccessSection {
public:
    virtual ~WindowAccessSection() = default;

    virtual void windowAccessChecked(bool trusted) = 0;
};

} // namespace vellaro
