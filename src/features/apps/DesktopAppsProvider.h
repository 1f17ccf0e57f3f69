#pragma once

#include "features/apps/AppsProvider.h"

#include <functional>
#include <memory>

namespace vellaro {

// The apps section on this desktop: the installed applications of the XDG
// data folders, windows from the X server, programs started by their
// desktop entries and apps.json in the data folder. `showPicker` brings up
// the add-apps picker.
std::unique_ptr<AppsProvider> makeDesktopAppsProvider(std::function<void()> showPicker);

} // namespace vellaro
