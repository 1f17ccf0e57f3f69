/*
 * Walks the user through granting window access. The first press of the button asks for access
 * through the shell, and any later press opens the access settings instead. Once the page has been
 * shown, it listens to the trust object's change signal, to the app becoming active and to a 500
 * ms poll, and each of these calls check(). The first check that finds access turns the page
 * granted and, after grantedPause, calls onDone_ once. render() rebuilds every label and
 * visibility from phase_ and reason_, so each state change sets those first and then calls it.
 */
#include "windows/onboarding/GrantPage.h"

#include "model/DialFont.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/windows/WindowAccessTrust.h"
#include "ui/KitAccentButton.h"
#include "windows/onboarding/OnboardingKit.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingShell.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellaro {

GrantPage::GrantPage(const Pal& pal, OnboardingRootView::Services& services,
                     std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), s_(services), onDone_(std::move(onDone)), tasks_(services.scheduler) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(18);
    layout->addWidget(
        OnboardingKit::title(QStringLiteral("Window access."), QStringLiteral("Asked once."), pal));
    layout->addWidget(OnboardingKit::paragraph(
        QStringLiteral("Window access unlocks Windows, the mouse trigger, paste, and Lock Screen. "
                       "Vellaro reads titles and positions — never window contents. Optional "
                       "actions such as Mute Mic ask only when you use them."),
        pal));
    // The label is left empty here; render() at the end of the constructor sets it from the phase.
    button_ = OnboardingKit::primaryButton(QString(), pal, [this] { request(); });
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    // The status and the reason beneath it read as one: kept close, so a
    // two-line reason leaves the paragraph above its room.
    auto* state = new QVBoxLayout;
    state->setSpacing(4);
    status_ = new QLabel;
    // One line in its boldest font, shown or not: the page does not jump.
    status_->setFixedHeight(QFontMetrics(widgetFont(11.5, QFont::DemiBold)).height());
    status_->setAlignment(Qt::AlignCenter);
    state->addWidget(status_);
    // Where nothing can come up (no window manager, no settings program), say why here.
    reasonLabel_ = OnboardingKit::paragraph(QString(), pal);
    reasonLabel_->setStyleSheet(
        QStringLiteral("color:%1;").arg(OnboardingKit::waitingAmber().name()));
    state->addWidget(reasonLabel_);
    layout->addLayout(state);
    reveal_ = OnboardingKit::link(QStringLiteral("Vellaro missing? Show this copy in Files"), pal,
                                  [this] { s_.shell.revealApp(); });
    layout->addWidget(reveal_, 0, Qt::AlignHCenter);
    later_ = OnboardingKit::link(
        QStringLiteral("Set up later — Vellaro will ask when a section needs it"), pal, [this] {
            // Records that setup was put off, then completes at once without waiting for any
            // grant.
            s_.defaults.setValue(OnboardingProgress::grantDeferredKey, true);
            onDone_();
        });
    layout->addWidget(later_, 0, Qt::AlignHCenter);
    render();
}

void GrantPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Connects the three sources only on the first show; later shows only run the immediate check
    // below. The connections and the poll stay in place for the page's whole life, including while
    // it is hidden.
    if (!watchingSources_) {
        watchingSources_ = true;
        connect(&s_.trust, &WindowAccessTrust::changed, this, &GrantPage::check);
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        check();
                });
        tasks_.every(pollInterval, [this] { check(); });
    }
    // Every show checks at once, so access granted while the page was away appears without waiting
    // for the next poll tick.
    check();
}

void GrantPage::request() {
    // After the first request the button reads "Open Window Access Settings", so a second press
    // opens the settings instead of asking again. The shell's reply replaces the reason shown.
    if (phase_ != Phase::idle) {
        reason_ = s_.shell.openAccessSettings();
        render();
        return;
    }
    // The shell returns why nothing came up, or an empty string; the page moves to watching either
    // way.
    reason_ = s_.shell.requestAccess();
    phase_ = Phase::watching;
    render();
}

void GrantPage::check() {
    // With no access yet the phase stays as it is, so a granted page is never turned back.
    if (!s_.shell.isTrusted())
        return;
    phase_ = Phase::granted;
    render();
    // Three sources call check(); advanced_ limits onDone_ to a single scheduled call however
    // often it finds access.
    if (advanced_)
        return;
    advanced_ = true;
    // Bound to the page: a page closed during the pause never completes.
    tasks_.after(grantedPause, [this] { onDone_(); });
}

void GrantPage::render() {
    button_->setLabel(phase_ == Phase::watching ? QStringLiteral("Open Window Access Settings")
                                                : QStringLiteral("Request Access…"));
    // In the granted phase the button keeps the "Request Access…" label but is disabled.
    button_->setEnabled(phase_ != Phase::granted);
    const QColor green = OnboardingKit::successGreen();
    const QColor amber = OnboardingKit::waitingAmber();
    switch (phase_) {
    case Phase::idle:
        status_->clear();
        break;
    case Phase::watching:
        status_->setFont(widgetFont(11.5));
        status_->setStyleSheet(QStringLiteral("color:%1;").arg(amber.name()));
        status_->setText(QStringLiteral("● Watching window access…"));
        break;
    case Phase::granted:
        status_->setFont(widgetFont(11.5, QFont::DemiBold));
        status_->setStyleSheet(QStringLiteral("color:%1;").arg(green.name()));
        status_->setText(QStringLiteral("✓ Granted — Vellaro can see your windows."));
        break;
    }
    reasonLabel_->setText(reason_);
    // A reason shows only while access is still missing and the shell gave one.
    reasonLabel_->setVisible(phase_ != Phase::granted && !reason_.isEmpty());
    reveal_->setVisible(phase_ == Phase::watching);
    later_->setVisible(phase_ != Phase::granted);
}

} // namespace vellaro
