#pragma once

#include "model/InstalledApp.h"
#include "model/Pal.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vellaro {

class AppIcons;
class AppsPaneSource;

// The add-apps picker as a window-modal sheet over `parent`, offering the
// installed apps of the apps section with `alreadyTaken` marked as
// present, drawn in `pal`, the palette of the window it covers; adding hands
// the picked apps to `onAdd`. Adding or cancelling closes it.
void showAppPickerSheet(AppsPaneSource& apps, AppIcons& icons, const Pal& pal, QWidget* parent,
                        const QSet<QString>& alreadyTaken,
                        std::function<void(const std::vector<InstalledApp>&)> onAdd);

} // namespace vellaro
