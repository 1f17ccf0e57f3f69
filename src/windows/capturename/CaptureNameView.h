#pragma once

#include "ui/ConsoleWindowFrame.h"

#include <functional>

class QLabel;

namespace vellaro {

class KitAccentButton;
class KitTextWell;

// The capture prompt's window: a heading, what capturing keeps, the name
// field and Cancel / Capture, in the console-style windows' look. Capture is
// disabled while the name is blank; Return captures, Escape cancels, Tab
// goes from the field to the buttons. The title-bar close button only hides
// it. Its width and height follow its text, within the screen. The field
// and buttons are named "nameField", "cancelButton", "captureButton".
class CaptureNameView : public ConsoleWindowFrame {
    Q_OBJECT
public:
    using CaptureHandler = std::function<void(const QString& name)>;
    using CancelHandler = std::function<void()>;

    // The width it opens at when its text needs no more.
    static constexpr int designWidth = 360;

    CaptureNameView(const ConsoleWindowFrame::Services& services, const QString& name,
                    CaptureHandler onCapture, CancelHandler onCancel);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildContent(const QString& name);
    void followPal(const Pal& pal);
    void fitToText(QWidget& content);

    QLabel* heading_ = nullptr;
    QLabel* explanation_ = nullptr;
    KitTextWell* nameWell_ = nullptr;
    KitAccentButton* cancel_ = nullptr;
    KitAccentButton* capture_ = nullptr;
};

} // namespace vellaro
