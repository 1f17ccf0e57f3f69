/*
 * Holds the grant check, the settings panes and the explainer window. request has no prompt to
 * show, so it logs a reason and returns it unless access is already there. showExplainer builds an
 * explainer whose actions call back into this object and keeps at most one such window in window_.
 */
#include "app/shell/AccessibilityPermission.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/Logging.h"
#include "app/shell/SettingsPanes.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"

namespace vellaro {

AccessibilityPermission::AccessibilityPermission(std::function<bool()> isTrusted,
                                                 SettingsPanes& panes, Scheduler& scheduler)
    : isTrusted_(std::move(isTrusted)), panes_(panes), scheduler_(scheduler) {}

AccessibilityPermission::~AccessibilityPermission() = default;

QString AccessibilityPermission::request() {
    // When access is already there, the empty reason means there is nothing to explain.
    if (isTrusted_())
        return {};
    // X11 has no grant to prompt for: access follows the window manager.
    const QString reason =
        QStringLiteral("Window access needs a window manager that publishes its window list");
    qCInfo(permissionLog).noquote() << reason;
    return reason;
}

QString AccessibilityPermission::openSystemSettings() {
    return panes_.openWindowAccess();
}

void AccessibilityPermission::revealAppInFinder() {
    panes_.revealApplication();
}

void AccessibilityPermission::showExplainer() {
    // An existing window is brought forward instead of a second one being made.
    if (window_) {
        window_->present();
        return;
    }
    AccessibilityExplainerView::Actions actions{
        isTrusted_, [this] { request(); }, [this] { openSystemSettings(); },
        [this] { revealAppInFinder(); }, [this] { dismissExplainer(); }};
    // The explainer is made without a parent widget.
    window_.set(new AccessibilityExplainerView(std::move(actions), scheduler_));
    window_->present();
}

void AccessibilityPermission::dismissExplainer() {
    window_.drop();
}

} // namespace vellaro
