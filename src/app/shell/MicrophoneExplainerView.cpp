/*
 * Fills the shared explainer window with the body text and default-button title that match one
 * microphone authorisation status. It also wires the window's two buttons to the callbacks given
 * at construction. Closing the window from its title bar emits closedByUser, separately from the
 * Not Now button's callback, so the owner can tell the two apart.
 */
#include "app/shell/MicrophoneExplainerView.h"

#include "platform/audio/MicrophoneAuthorization.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace vellaro {

MicrophoneExplainerView::MicrophoneExplainerView(int authorization,
                                                 std::function<void()> onContinue,
                                                 std::function<void()> onDismiss, QWidget* parent)
    : ExplainerWindow(QStringLiteral("Microphone Control"), QStringLiteral("mic"),
                      QStringLiteral("Control microphone mute"), parent),
      status_(authorization) {
    // The base window's status line is hidden; the body alone carries the status text.
    body()->setText(statusText(authorization));
    ExplainerWindow::status()->hide();
    cancelButton()->setText(QStringLiteral("Not Now"));
    defaultButton()->setText(continueTitle(authorization));
    // Both buttons use this window as the connection's context, so the connections end when the
    // window is destroyed.
    connect(cancelButton(), &QPushButton::clicked, this, std::move(onDismiss));
    connect(defaultButton(), &QPushButton::clicked, this, std::move(onContinue));
}

QString MicrophoneExplainerView::statusText(int status) {
    switch (status) {
    case MicrophoneAuthorization::notDetermined:
        return QStringLiteral("Vellaro uses the sound server only to read and change the "
                              "microphone’s hardware mute switch. It never records, stores, or "
                              "transmits audio.");
    case MicrophoneAuthorization::restricted:
        return QStringLiteral("Microphone access is restricted by this computer’s policy. You may "
                              "need an administrator to enable it.");
    case MicrophoneAuthorization::denied:
        return QStringLiteral("Microphone access is currently off. Enable Vellaro in Settings → "
                              "Privacy → Microphone to use the Mute Mic action.");
    case MicrophoneAuthorization::authorized:
        return QStringLiteral("Microphone control is enabled.");
    // Any status other than the four known ones gets a generic prompt to open Settings.
    default:
        return QStringLiteral("Open Settings to review microphone access for Vellaro.");
    }
}

QString MicrophoneExplainerView::continueTitle(int status) {
    switch (status) {
    case MicrophoneAuthorization::notDetermined:
        return QStringLiteral("Continue…");
    case MicrophoneAuthorization::authorized:
        return QStringLiteral("Done");
    // Restricted, denied and unknown statuses all lead to Settings, matching their body texts.
    default:
        return QStringLiteral("Open Settings");
    }
}

void MicrophoneExplainerView::closeEvent(QCloseEvent* event) {
    // The base handler runs first, and the signal is emitted only for an accepted close, so a
    // close that was ignored reports nothing.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closedByUser();
}

} // namespace vellaro
