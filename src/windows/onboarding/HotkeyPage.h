#pragma once

#include "model/Pal.h"
#include "model/SettingsStore.h"
#include "platform/session/Notifications.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/PageTasks.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vellaro {

// The rehearsal: shows the triggers as key caps and completes a moment after
// the real dial has been opened and closed while the page is up.
class HotkeyPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds closedPause{400};

    // onReached: the page is on screen, the dial may open over the assistant.
    HotkeyPage(const Pal& pal, OnboardingRootView::Services& services,
               std::function<void()> onReached, std::function<void()> onDone,
               QWidget* parent = nullptr);
    ~HotkeyPage() override;

    static QString mouseNoteText(const QString& buttonName);
    // The paragraph while no trigger works: none set, or held by other programs.
    static QString noTriggerText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend struct HotkeyPageTestAccess;

    void dialShown();
    void dialHidden();
    void render();

    const Pal pal_;
    OnboardingRootView::Services& s_;
    std::function<void()> onReached_;
    std::function<void()> onDone_;
    PageTasks tasks_;
    SettingsStore::ObserverToken settingsObserver_ = 0;
    bool reached_ = false;
    bool opened_ = false;
    bool advanced_ = false;
    QLabel* paragraph_ = nullptr;
    QWidget* triggerRow_ = nullptr;
    QLabel* mouseNote_ = nullptr;
    QWidget* outcome_ = nullptr;
};

} // namespace vellaro
