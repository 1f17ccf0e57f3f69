#pragma once

// The capture prompt's field and buttons, found by the object names the view
// gives them.

#include "windows/capturename/CaptureNameView.h"

#include <QLineEdit>
#include <QPushButton>

namespace vellaro::test {

inline QLineEdit* nameField(const CaptureNameView& view) {
    return view.findChild<QLineEdit*>(QStringLiteral("nameField"));
}
inline QPushButton* cancelButton(const CaptureNameView& view) {
    return view.findChild<QPushButton*>(QStringLiteral("cancelButton"));
}
inline QPushButton* captureButton(const CaptureNameView& view) {
    return view.findChild<QPushButton*>(QStringLiteral("captureButton"));
}

} // namespace vellaro::test
