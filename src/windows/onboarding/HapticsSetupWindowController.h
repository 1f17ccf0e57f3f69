#pragma once

#include "ui/ConsoleWindowFrame.h"
#include "windows/onboarding/HapticsSetupView.h"

#include <QObject>
#include <QPointer>

namespace vellaro {

// Opens the haptics wizard. The window is built at the first show and kept,
// hidden, with its page and state, for every later one; its height follows
// the page. Main thread.
class HapticsSetupWindowController : public QObject {
    Q_OBJECT
public:
    HapticsSetupWindowController(HapticsSetupView::Services services,
                                 ConsoleWindowFrame::Services frameServices,
                                 QObject* parent = nullptr);
    ~HapticsSetupWindowController() override;

    void show();
    // A test burst, for the console's haptics row.
    void sendTestTick();

    ConsoleWindowFrame* window() const { return window_; }
    HapticsSetupView* view() const { return view_; }

private:
    void fitHeight();

    HapticsSetupView::Services s_;
    ConsoleWindowFrame::Services frameServices_;
    QPointer<ConsoleWindowFrame> window_;
    QPointer<HapticsSetupView> view_;
};

} // namespace vellaro
