/*
 * Builds the haptics wizard's window on the first show() and presents that same window on every
 * later call. The view is created before the frame so the frame's starting size can use the page's
 * height. After that, the frame's palette is pushed into the view and the view's page changes
 * resize the frame. The test burst goes straight to the haptics client, so it works even if the
 * window has never been built.
 */
#include "windows/onboarding/HapticsSetupWindowController.h"

#include "model/WindowAppearance.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/session/Appearance.h"
#include "windows/onboarding/HapticsSetupView.h"

#include <QVBoxLayout>

namespace vellaro {

HapticsSetupWindowController::HapticsSetupWindowController(
    HapticsSetupView::Services services, ConsoleWindowFrame::Services frameServices,
    QObject* parent)
    : QObject(parent), s_(std::move(services)), frameServices_(frameServices) {}

HapticsSetupWindowController::~HapticsSetupWindowController() {
    // The window owns the view, since the layout reparents it, so this deletes both; if the window
    // is already gone the QPointer is null and the delete does nothing.
    delete window_.data();
}

void HapticsSetupWindowController::show() {
    if (!window_) {
        // Built first, so that the window is centred at the page's height.
        const Pal pal = WindowAppearance::pal(frameServices_.settings.settings(),
                                              frameServices_.appearance.colorScheme());
        // A copy, so reduceMotion is read from the appearance only once, at the first show; s_
        // keeps its own value.
        HapticsSetupView::Services services = s_;
        services.reduceMotion = frameServices_.appearance.reduceMotion();
        view_ = new HapticsSetupView(pal, services);
        const QSize size(HapticsSetupView::width, view_->pageHeight());
        window_ = new ConsoleWindowFrame(frameServices_,
                                         {QStringLiteral("MX Master Haptics"),
                                          QStringLiteral("HapticsSetupWindow"), size, size, false});
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        // The view was built with colours reckoned from the settings; from here on the frame's
        // palette is the one it follows.
        view_->setPal(window_->pal());
        connect(window_, &ConsoleWindowFrame::palChanged, view_, &HapticsSetupView::setPal);
        connect(view_, &HapticsSetupView::pageChanged, this,
                &HapticsSetupWindowController::fitHeight);
        // Hiding, not deleting, keeps the view's page and state for the next show().
        connect(view_, &HapticsSetupView::hideRequested, window_, &QWidget::hide);
        fitHeight();
    }
    window_->present();
}

void HapticsSetupWindowController::sendTestTick() {
    s_.haptics.sendTestBurst();
}

void HapticsSetupWindowController::fitHeight() {
    // The top edge stays where it is; the window grows or shrinks below it.
    window_->setFixedSize(HapticsSetupView::width, view_->pageHeight());
}

} // namespace vellaro
