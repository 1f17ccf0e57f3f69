#pragma once

#include "platform/input/KeySender.h"

struct xcb_connection_t;

namespace vellaro {

// KeySender over the XTest extension on Qt's own X connection.
class XTestKeySender final : public KeySender {
public:
    XTestKeySender();

    bool sendKey(std::uint32_t keysym, std::uint16_t xModifiers) override;
    std::uint32_t focusedWindow() override;
    QStringList focusedWindowClass() override;

private:
    // The window with the focus as the person sees it: the nearest one
    // (itself or an ancestor) that carries WM_CLASS, which toolkits move
    // the focus within.
    struct FocusedClient {
        std::uint32_t window = 0;
        QStringList windowClass;
    };
    FocusedClient focusedClient();
    void fake(std::uint8_t type, std::uint8_t keycode);

    xcb_connection_t* connection_ = nullptr; // null without a display or XTest
    std::uint32_t root_ = 0;
};

} // namespace vellaro
