/*
 * The right-hand panel: a scroll area holding one column with the dial-wide panel and the section
 * panel, of which only one is visible, depending on the host's selection. settingsChanged forwards
 * to both bodies, and selectionChanged swaps them. While the panel is shown, it re-reads
 * window-access trust every accessPollInterval and passes it to both bodies; hiding the panel
 * cancels the poll.
 */
#include "windows/settings/panel/ContextPanel.h"

#include "platform/haptics/MouseHapticsClient.h"
#include "platform/windows/WindowAccessTrust.h"
#include "ui/FocusScroller.h"
#include "ui/KitScrollBar.h"
#include "ui/KitWidget.h"
#include "windows/settings/model/ContextPanelHost.h"
#include "windows/settings/panel/DialWidePanel.h"
#include "windows/settings/panes/SectionPanel.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vellaro {

// dialWide_ needs firstHapticsState(services_), so services_ must already be initialised: it is
// declared before the widget members.
ContextPanel::ContextPanel(ContextPanelHost& host, ContextPanelHost::Services services,
                           QWidget* parent)
    : ContextPanelView(parent), host_(host), services_(std::move(services)), pal_(host.pal()),
      content_(new KitWidget(pal_)),
      dialWide_(new DialWidePanel(pal_, host, services_, firstHapticsState(services_), content_)),
      sectionBody_(new SectionPanel(pal_, host, services_, content_)),
      scroll_(new QScrollArea(this)), scrollBar_(new KitScrollBar(pal_, Qt::Vertical)) {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    column->addWidget(dialWide_);
    column->addWidget(sectionBody_);

    // The column is as wide as the panel: rows whose text runs longer in
    // the desktop's font give way rather than push the switches out of view.
    content_->setMinimumWidth(1);
    scroll_->setWidget(content_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The rows take the focus, and scroll into view when they do; the area
    // itself does not.
    scroll_->setFocusPolicy(Qt::NoFocus);
    new FocusScroller(*scroll_);
    // With no horizontal bar, the resizable content always takes the viewport's width; the
    // vertical bar always shows.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBar(scrollBar_);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* frame = new QVBoxLayout(this);
    // One point on the left for the dividing line.
    frame->setContentsMargins(1, 0, 0, 0);
    frame->addWidget(scroll_);

    // Pushes the palette into the children, then shows the body that matches the current
    // selection.
    setPal(pal_);
    selectionChanged();
}

// The poll lambda captures this, so its task must not outlive the panel.
ContextPanel::~ContextPanel() {
    if (pollTask_)
        services_.scheduler.cancel(*pollTask_);
}

// The hook, when set, decides alone. Otherwise a connected MX Master or a present plug-in folder
// makes the row start as needsSetup, and anything else starts it hidden.
MXHapticsState ContextPanel::firstHapticsState(const ContextPanelHost::Services& services) {
    const bool present = services.hapticsHardwarePresent
                             ? services.hapticsHardwarePresent()
                             : MouseHapticsClient::isMXMasterConnected() ||
                                   MouseHapticsClient::isPluginFolderPresent();
    return present ? MXHapticsState::needsSetup : MXHapticsState::hidden;
}

void ContextPanel::setPal(const Pal& pal) {
    pal_ = pal;
    content_->setPal(pal);
    scrollBar_->setPal(pal);
    sectionBody_->palChanged();
    QPalette colors = scroll_->palette();
    colors.setColor(QPalette::Window, pal.panel);
    scroll_->setPalette(colors);
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    update();
}

void ContextPanel::settingsChanged() {
    dialWide_->settingsChanged();
    sectionBody_->settingsChanged();
}

void ContextPanel::selectionChanged() {
    // showSection runs before the body is shown, so it never appears with a stale section.
    const std::optional<SectionKind> selection = host_.selection();
    if (selection)
        sectionBody_->showSection(*selection);
    // Hide first, so the body leaving lets go of a drag before the other shows.
    (selection ? static_cast<QWidget*>(dialWide_) : sectionBody_)->hide();
    (selection ? static_cast<QWidget*>(sectionBody_) : dialWide_)->show();
}

void ContextPanel::paintEvent(QPaintEvent*) {
    background_.paint(*this, pal_, QString(), [this](QPainter& painter) {
        painter.fillRect(rect(), pal_.panel);
        // The 1-point line at x = 0 sits in the left margin left free by the frame layout.
        painter.fillRect(QRect(0, 0, 1, height()), pal_.line);
    });
}

void ContextPanel::showEvent(QShowEvent* event) {
    ContextPanelView::showEvent(event);
    // The guard keeps a second show, without a hide in between, from starting a second poll chain.
    if (!pollTask_)
        pollAccess();
}

void ContextPanel::hideEvent(QHideEvent* event) {
    if (pollTask_)
        services_.scheduler.cancel(*pollTask_);
    pollTask_.reset();
    ContextPanelView::hideEvent(event);
}

void ContextPanel::pollAccess() {
    axTrusted_ = services_.windowAccess.isTrusted();
    dialWide_->setAccessibilityTrusted(axTrusted_);
    sectionBody_->setAccessibilityTrusted(axTrusted_);
    // Each run checks once and schedules the next, so cancelling the stored task stops the chain.
    pollTask_ = services_.scheduler.schedule(accessPollInterval, [this] { pollAccess(); });
}

} // namespace vellaro
