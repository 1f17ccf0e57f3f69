#pragma once

#include "model/Pal.h"
#include "windows/onboarding/OnboardingRootView.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace vellaro {

class KitSwitch;

// The closing summary: what is set up, the login and update switches, and
// the button that finishes the assistant.
class ReadyPage : public QWidget {
    Q_OBJECT
public:
    ReadyPage(const Pal& pal, OnboardingRootView::Services& services,
              std::function<void()> onFinish, QWidget* parent = nullptr);

    // Re-reads window access and the login entry.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend struct ReadyPageTestAccess;

    QString triggerText() const;
    void renderRows();
    void setLaunchAtLogin(bool on);
    void setAutoUpdate(bool on);

    const Pal pal_;
    OnboardingRootView::Services& s_;
    bool shownOnce_ = false;
    bool trusted_ = false;
    QWidget* rows_ = nullptr;
    KitSwitch* login_ = nullptr;
    KitSwitch* update_ = nullptr;
};

} // namespace vellaro
