#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vellaro {

// The capture prompt's window: a heading, what capturing keeps, the name
// field and Cancel / Capture. Capture is disabled while the name is blank;
// Return captures, Escape cancels. The title-bar close button only hides it.
// The field and buttons are named "nameField", "cancelButton", "captureButton".
class CaptureNameView : public QWidget {
public:
    using CaptureHandler = std::function<void(const QString& name)>;
    using CancelHandler = std::function<void()>;

    static constexpr int fixedWidth = 360;

    CaptureNameView(const QString& name, CaptureHandler onCapture, CancelHandler onCancel);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* nameField_;
    QPushButton* cancel_;
    QPushButton* capture_;
};

} // namespace vellaro
