/*
 * An explainer window whose state is two flags: trusted_, read from actions_.isTrusted, and
 * requested_, set by the first press of the default button. update turns these flags into the
 * status line, the button texts and which buttons are shown. recheck reads the grant again and
 * calls update only on a change; it runs from a self-rescheduling poll every pollInterval and
 * whenever the application becomes active. The first press of the default button calls onRequest
 * and later presses call onOpenSettings. The destructor cancels the pending poll, whose callback
 * captures this.
 */
#include "app/shell/AccessibilityExplainerView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace vellaro {

AccessibilityExplainerView::AccessibilityExplainerView(Actions actions, Scheduler& scheduler,
                                                       QWidget* parent)
    : ExplainerWindow(QStringLiteral("Window Access"), QStringLiteral("macwindow.on.rectangle"),
                      QStringLiteral("See and focus your windows"), parent),
      actions_(std::move(actions)), scheduler_(scheduler) {
    body()->setText(QStringLiteral(
        "Vellaro lists your open windows and brings the one you pick to the front. It works "
        "whenever a window manager that follows the desktop standard (EWMH) is running.\n\nVellaro "
        "only reads window titles and positions "
        "— never window contents, and nothing leaves your computer."));
    linkButton()->setText(QStringLiteral("Vellaro missing? Show this copy in Files"));

    connect(cancelButton(), &QPushButton::clicked, this, [this] { actions_.onDismiss(); });
    // requested_ is set and the view updated before onRequest runs, so the button already reads
    // "Open Settings" by then.
    connect(defaultButton(), &QPushButton::clicked, this, [this] {
        if (!requested_) {
            requested_ = true;
            update();
            actions_.onRequest();
        } else {
            actions_.onOpenSettings();
        }
    });
    connect(linkButton(), &QPushButton::clicked, this, [this] { actions_.onRevealApp(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    recheck();
            });

    // trusted_ starts false, so the grant is read before the first update.
    trusted_ = actions_.isTrusted();
    update();
    schedulePoll();
}

AccessibilityExplainerView::~AccessibilityExplainerView() {
    if (poll_ != 0)
        scheduler_.cancel(poll_);
}

void AccessibilityExplainerView::schedulePoll() {
    // Each run clears poll_, rechecks and schedules the next run, so at most one poll is pending;
    // poll_ is 0 only while a callback runs.
    poll_ = scheduler_.schedule(pollInterval, [this] {
        poll_ = 0;
        recheck();
        schedulePoll();
    });
}

void AccessibilityExplainerView::recheck() {
    const bool now = actions_.isTrusted();
    // When nothing changed, update is skipped, so the polls do not resize the window twice a
    // second.
    if (now == trusted_)
        return;
    trusted_ = now;
    update();
}

void AccessibilityExplainerView::update() {
    // There are three states: trusted, with a green bold line; requested but not yet trusted, with
    // a smaller hint; and neither, with the status line hidden.
    if (trusted_) {
        status()->setText(QStringLiteral("✓ Window access is on."));
        QFont font = this->font();
        font.setWeight(QFont::DemiBold);
        status()->setFont(font);
        status()->setStyleSheet(QStringLiteral("color: #2e9e44;"));
        status()->show();
    } else if (requested_) {
        status()->setText(
            QStringLiteral("If your desktop did not open Settings, use the button below."));
        QFont font = this->font();
        // Scales the window's own font, not the status line's, so repeated updates do not shrink
        // the text again and again.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        status()->setFont(font);
        status()->setStyleSheet(QString());
        status()->show();
    } else {
        status()->clear();
        status()->hide();
    }
    cancelButton()->setText(trusted_ ? QStringLiteral("Done") : QStringLiteral("Not Now"));
    defaultButton()->setText(requested_ ? QStringLiteral("Open Settings")
                                        : QStringLiteral("Continue…"));
    // Once trusted, only the cancel button remains, now reading "Done" and made the default; the
    // link is shown only after a request while access is still missing.
    defaultButton()->setVisible(!trusted_);
    cancelButton()->setDefault(trusted_);
    linkButton()->setVisible(requested_ && !trusted_);
    adjustSize();
}

} // namespace vellaro
