#include "ui/GtkThemeVariant.h"

#include "platform/x11/X11TextProperty.h"

#include <QGuiApplication>
#include <QWidget>

namespace vellaro {

void setGtkThemeVariant(QWidget& window, ColorScheme scheme) {
    // The offscreen platform answers the X11 interface too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.windowHandle())
        return;
    X11TextProperty::set(std::uint32_t(window.winId()), "_GTK_THEME_VARIANT",
                         scheme == ColorScheme::dark ? "dark" : "light");
}

} // namespace vellaro
