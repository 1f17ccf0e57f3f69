/*
 * Gates actions that need the microphone behind the authorisation. perform runs an action at once
 * when authorised, or else parks it and shows an explainer. The explainer's continue button
 * requests access, runs the action or opens the system settings pane, depending on the status the
 * window was built for. Becoming the active application again also runs the parked action once
 * access reads authorised. Dismissing or closing drops the action and disconnects both observers.
 */
#include "app/shell/MicrophonePermission.h"

#include "app/shell/MicrophoneExplainerView.h"
#include "app/shell/SettingsPanes.h"
#include "platform/audio/MicrophoneAuthorization.h"

#include <QGuiApplication>

namespace vellaro {

MicrophonePermission::MicrophonePermission(MicrophoneAuthorization& authorization,
                                           SettingsPanes& panes)
    : authorization_(authorization), panes_(panes) {}

MicrophonePermission::~MicrophonePermission() {
    clearObservers();
    // window_ is a QPointer, so it is null when the window is already gone or was handed to
    // deleteLater.
    delete window_;
}

void MicrophonePermission::perform(std::function<void()> action) {
    if (authorization_.status() == MicrophoneAuthorization::authorized) {
        action();
        return;
    }
    pendingAction_ = std::move(action);
    presentExplainer();
}

void MicrophonePermission::presentExplainer() {
    // Presenting again replaces any open explainer and its close connection, so only one window is
    // tracked; the status is read afresh for the new one.
    QObject::disconnect(closeToken_);
    if (window_) {
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    const int status = authorization_.status();
    // The status is captured in the continue callback, so the button acts on the status its window
    // shows even if the status changes later.
    auto* window = new MicrophoneExplainerView(
        status, [this, status] { handleContinue(status); }, [this] { closeExplainer(); });
    // A title-bar close drops the parked action; the window is already closing, so it is not
    // hidden here.
    closeToken_ = QObject::connect(window, &MicrophoneExplainerView::closedByUser, window, [this] {
        if (window_) {
            window_->deleteLater();
            window_ = nullptr;
        }
        clearObservers();
        pendingAction_ = nullptr;
    });
    // The activation observer is connected once and kept across re-presentations until
    // clearObservers runs.
    if (!activationToken_) {
        activationToken_ = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                                            [this](Qt::ApplicationState state) {
                                                if (state == Qt::ApplicationActive)
                                                    applicationDidBecomeActive();
                                            });
    }
    window_ = window;
    window_->present();
}

void MicrophonePermission::applicationDidBecomeActive() {
    if (authorization_.status() == MicrophoneAuthorization::authorized && pendingAction_)
        grantAndRun();
}

void MicrophonePermission::handleContinue(int status) {
    switch (status) {
    case MicrophoneAuthorization::notDetermined:
        // A refused request shows the explainer again, rebuilt for the new status.
        authorization_.requestAccess([this](bool granted) {
            if (granted)
                grantAndRun();
            else
                presentExplainer();
        });
        return;
    case MicrophoneAuthorization::authorized:
        grantAndRun();
        return;
    default:
        openSystemSettings();
    }
}

void MicrophonePermission::grantAndRun() {
    // The action is taken out before closeExplainer clears pendingAction_, and it runs after the
    // window is gone, so it runs at most once.
    std::function<void()> action = std::move(pendingAction_);
    pendingAction_ = nullptr;
    closeExplainer();
    if (action)
        action();
}

void MicrophonePermission::closeExplainer() {
    if (window_) {
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    clearObservers();
    pendingAction_ = nullptr;
}

void MicrophonePermission::clearObservers() {
    QObject::disconnect(closeToken_);
    QObject::disconnect(activationToken_);
    closeToken_ = {};
    activationToken_ = {};
}

void MicrophonePermission::openSystemSettings() {
    panes_.openMicrophone();
}

} // namespace vellaro
