#pragma once

#include "ui/ConsoleWindowFrame.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingStep.h"

#include <QObject>
#include <QPointer>

class QScrollArea;

namespace vellaro {

// Opens the setup assistant, decides where it resumes, and tells the dial
// whether to wait: while the window is up and the rehearsal not reached.
// A closed window is deleted; the next show builds a new one. Main thread.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    OnboardingWindowController(OnboardingRootView::Services services,
                               ConsoleWindowFrame::Services frameServices,
                               QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // restart: begin on the welcome page (and forget a deferred grant).
    void show(bool restart);

    bool holdsBackDial() const;
    void bringForward();

    ConsoleWindowFrame* window() const { return window_; }
    OnboardingRootView* rootView() const { return root_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct OnboardingWindowControllerTestAccess;

    // The window's size: its design size, or what its page needs in the
    // desktop's font, the longest wrapped lines included.
    static QSize fittingSize(QWidget& content);
    void fitToContent();

    OnboardingRootView::Services s_;
    ConsoleWindowFrame::Services frameServices_;
    QPointer<ConsoleWindowFrame> window_;
    QPointer<OnboardingRootView> root_;
    QPointer<QScrollArea> scroll_;
    bool rehearsalReached_ = false;
};

} // namespace vellaro
