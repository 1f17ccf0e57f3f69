#pragma once

#include "model/SingleWindow.h"

#include <QWidget>

namespace vellaro {

class AppIcons;
class AppsPaneSource;

// The "Add Apps to Vellaro" window over the apps section's provider. Closing
// it keeps it (the next show brings back its search and selection); adding
// or cancelling closes it for good. Main thread.
class AddAppPickerController {
public:
    AddAppPickerController(AppsPaneSource& apps, AppIcons& icons);
    ~AddAppPickerController();

    void show();
    // The window while there is one.
    QWidget* window() const { return window_.get(); }

private:
    AppsPaneSource& apps_;
    AppIcons& icons_;
    SingleWindow<QWidget> window_;
};

} // namespace vellaro
