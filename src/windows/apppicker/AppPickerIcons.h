#pragma once

#include "model/InstalledApp.h"

#include <QIcon>
#include <QObject>
#include <functional>

namespace vellaro {

// Where the picker's rows get their icons: `icon` answers at once, with a
// placeholder while the icon is looked up off the main thread, and
// `arrived` calls back, while a context lives, when more icons came in.
struct AppPickerIcons {
    std::function<QIcon(const InstalledApp&)> icon;
    std::function<void(QObject*, std::function<void()>)> arrived;
};

} // namespace vellaro
