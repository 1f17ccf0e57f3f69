#pragma once

// What tests read inside the add-apps picker, which production code has no
// use for; the controller and the view name these their friends.
// `inside(controller).window()`, `inside(view).model()`.

#include "windows/apppicker/AddAppPickerController.h"
#include "windows/apppicker/AddAppPickerView.h"

namespace vellaro {

struct AddAppPickerControllerTestAccess {
    const AddAppPickerController& controller;

    // The window while there is one.
    ConsoleWindowFrame* window() const { return controller.window_.get(); }
};

struct AddAppPickerViewTestAccess {
    const AddAppPickerView& view;

    const AppPickerModel& model() const { return view.model_; }
};

inline AddAppPickerControllerTestAccess inside(const AddAppPickerController& controller) {
    return {controller};
}

inline AddAppPickerViewTestAccess inside(const AddAppPickerView& view) {
    return {view};
}

} // namespace vellaro
