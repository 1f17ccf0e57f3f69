#pragma once

// The capture prompt's field and buttons, found by the object names the view
// gives them.

#include "ui/KitAccentButton.h"
#include "ui/KitTextField.h"
#include "windows/capturename/CaptureNameView.h"

namespace vellaro::test {

inline KitTextField* nameField(const CaptureNameView& view) {
    return view.findChild<KitTextField*>(QStringLiteral("nameField"));
}
inline KitAccentButton* cancelButton(const CaptureNameView& view) {
    return view.findChild<KitAccentButton*>(QStringLiteral("cancelButton"));
}
inline KitAccentButton* captureButton(const CaptureNameView& view) {
    return view.findChild<KitAccentButton*>(QStringLiteral("captureButton"));
}

} // namespace vellaro::test
