/*
 * Owns the clipboard history window, builds it on the first show, and refills it from the
 * clipboard section's provider, or with an empty list when there is none. show records which
 * window to return to before presenting. paste hides the window, reactivates that window, and runs
 * the paste after returnDelay, but only if the weak handle still locks. A data observer reloads
 * the window while it is visible.
 */
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"

#include "features/clipboard/ClipboardHistorySource.h"
#include "model/MenuDataSource.h"
#include "model/ProviderAs.h"
#include "windows/clipboardhistory/ClipboardHistoryView.h"

namespace vellaro {

ClipboardHistoryWindowController::ClipboardHistoryWindowController(Services services)
    : services_(std::move(services)) {
    // The window shows new copies while it is open.
    dataObserver_ = services_.dataSource.addObserver([this] {
        // A hidden window is not refilled here; show reloads it anyway.
        if (window_ && window_->isVisible())
            reload();
    });
}

ClipboardHistoryWindowController::~ClipboardHistoryWindowController() {
    // Removes the observer whose callback captures `this`, so the callback cannot run after
    // destruction.
    services_.dataSource.removeObserver(dataObserver_);
}

ClipboardHistorySource* ClipboardHistoryWindowController::history() const {
    return providerAs<ClipboardHistorySource>(services_.dataSource, SectionKind::clipboard);
}

void ClipboardHistoryWindowController::show() {
    // Before anything can take the focus. A second show while the window
    // itself is active keeps the window the user came from.
    const WindowFocus::WindowId active = services_.focus.activeWindow();
    // The first show always records the active window. Later shows record it unless the history
    // window itself is active, which would make paste return to the history window.
    if (!window_ || active == 0 || active != WindowFocus::WindowId(window_->internalWinId()))
        returnTo_ = active;
    if (!window_)
        build();
    reload();
    window_->present();
    view_->focusSearch();
}

void ClipboardHistoryWindowController::build() {
    window_ = std::make_unique<ConsoleWindowFrame>(
        services_.frame, ConsoleWindowFrame::Look{QStringLiteral("Clipboard History"), frameName,
                                                  QSize(440, 540), QSize(380, 420), false});
    view_ = ClipboardHistoryView::fill(
        *window_, {[this](const ClipboardEntry& entry) { paste(entry); }, [this] { clear(); }},
        services_.now);
}

void ClipboardHistoryWindowController::applyAppearance() {
    if (window_)
        window_->applyAppearance();
}

void ClipboardHistoryWindowController::reload() {
    if (!view_)
        return;
    const ClipboardHistorySource* clipboard = history();
    view_->setEntries(clipboard ? clipboard->entries() : std::vector<ClipboardEntry>{});
}

void ClipboardHistoryWindowController::paste(const ClipboardEntry& entry) {
    if (window_)
        window_->hide();
    const WindowFocus::WindowId target = returnTo_;
    // The paste goes ahead even with no window to return to; only the activation is skipped.
    if (target != 0 && services_.focus.exists(target))
        services_.focus.activate(target);
    // The entry is copied into the task. If the weak handle has expired when the delay ends,
    // nothing is pasted.
    services_.scheduler.schedule(returnDelay, [weak = std::weak_ptr(self_), entry] {
        if (const auto self = weak.lock())
            if (ClipboardHistorySource* clipboard = (*self)->history())
                clipboard->paste(entry);
    });
}

void ClipboardHistoryWindowController::clear() {
    if (ClipboardHistorySource* clipboard = history())
        clipboard->clearHistory();
    // Reloads even with no provider, so the view shows an empty history either way.
    reload();
}

} // namespace vellaro
