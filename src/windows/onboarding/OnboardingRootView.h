#pragma once

#include "model/Pal.h"
#include "platform/time/Scheduler.h"
#include "windows/onboarding/OnboardingStep.h"
#include "windows/onboarding/PageTasks.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vellaro {

class Defaults;
class LoginItem;
class Notifications;
class OnboardingShell;
class SettingsStore;
class UpdateControls;
class WindowAccessTrust;

// The assistant's content: the turning mark, the wordmark, the step dots and
// the current page, which moves on only through the page's own completion.
class OnboardingRootView : public QWidget {
    Q_OBJECT
public:
    // The services the assistant's pages use, all owned elsewhere.
    struct Services {
        SettingsStore& settings;
        Defaults& defaults;
        Notifications& hub;
        Scheduler& scheduler;
        WindowAccessTrust& trust;
        OnboardingShell& shell;
        UpdateControls* updates = nullptr; // none: the switch is left out
        LoginItem* login = nullptr;        // none: the switch is left out
    };

    // `onRehearsalReached` runs when the hot-key page sees the dial open,
    // `onFinish` when the last page is done.
    OnboardingRootView(const Pal& pal, Services& services, OnboardingStep start,
                       std::function<void()> onRehearsalReached, std::function<void()> onFinish,
                       bool reduceMotion, QWidget* parent = nullptr);

    // A new page fades in over this long, on the scheduler's time.
    static constexpr std::chrono::milliseconds fadeDuration{220};

    OnboardingStep step() const { return step_; }
    QWidget* page() const { return page_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void go(OnboardingStep step);
    QWidget* makePage(OnboardingStep step);
    void fadeIn(QWidget* page);
    void fadeStep(QPointer<QWidget> page, Scheduler::TimePoint start);

    const Pal pal_;
    Services& s_;
    std::function<void()> onRehearsalReached_;
    std::function<void()> onFinish_;
    const bool reduceMotion_;
    OnboardingStep step_;
    QWidget* mark_ = nullptr;
    QWidget* dots_ = nullptr;
    QVBoxLayout* pageSlot_ = nullptr;
    QPointer<QWidget> page_;
    Scheduler::TimePoint turnStart_;
    // While shown: the mark's turn; after a page change: its fade-in.
    std::optional<PageTasks> spin_;
    std::optional<PageTasks> fade_;
};

} // namespace vellaro
