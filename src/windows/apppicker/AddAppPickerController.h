#pragma once

#include "model/SingleWindow.h"
#include "ui/ConsoleWindowFrame.h"

namespace vellaro {

class AppIcons;
class AppsPaneSource;

// The "Add Apps to Vellaro" window over the apps section's provider, in the
// console-style windows' look. Closing it keeps it (the next show brings
// back its search and selection); adding or cancelling closes it for good.
// Its size is fixed: the design size, larger when its text needs it, within
// the screen. Main thread.
class AddAppPickerController {
public:
    AddAppPickerController(AppsPaneSource& apps, AppIcons& icons,
                           ConsoleWindowFrame::Services frame);
    ~AddAppPickerController();

    void show();

private:
    friend struct AddAppPickerControllerTestAccess;

    AppsPaneSource& apps_;
    AppIcons& icons_;
    ConsoleWindowFrame::Services frame_;
    SingleWindow<ConsoleWindowFrame> window_;
};

} // namespace vellaro
