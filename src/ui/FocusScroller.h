#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

namespace vellaro {

// Scrolls a scroll area so that a control inside it that takes the keyboard
// focus is seen whole. QScrollArea does so only for Tab presses between its
// own children, not for focus coming in from elsewhere in the window. Focus a
// click gives is left alone: the control is already under the pointer. Lives
// as a child of its area. Main thread.
class FocusScroller : public QObject {
public:
    explicit FocusScroller(QScrollArea& area);

private:
    void focusChanged(QWidget* now);
};

} // namespace vellaro
