#pragma once

#include "features/clipboard/ClipboardEntry.h"
#include "platform/time/Scheduler.h"
#include "platform/windows/WindowFocus.h"
#include "ui/ConsoleWindowFrame.h"

#include <QDateTime>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>

namespace vellaro {

class ClipboardHistoryView;
class ClipboardHistorySource;
class MenuDataSource;

// Owns the clipboard history window: builds it on the first show and keeps
// it (with its search) while closed, remembers the window that was active
// when it opened and pastes a chosen entry back into it. Main thread.
class ClipboardHistoryWindowController {
public:
    struct Services {
        MenuDataSource& dataSource; // its clipboard section's provider
        WindowFocus& focus;
        Scheduler& scheduler;
        ConsoleWindowFrame::Services frame;
        std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;
    };

    // Between bringing the target window back and pasting into it.
    static constexpr std::chrono::milliseconds returnDelay{250};
    static inline const QString frameName = QStringLiteral("VellaroClipboardHistoryWindow");

    explicit ClipboardHistoryWindowController(Services services);
    ~ClipboardHistoryWindowController();
    ClipboardHistoryWindowController(const ClipboardHistoryWindowController&) = delete;
    ClipboardHistoryWindowController& operator=(const ClipboardHistoryWindowController&) = delete;

    // Remembers the active window, then opens or raises the window with the
    // current history.
    void show();
    // Follows the settings theme (and the desktop's scheme under the system
    // theme); the window also does this by itself on every change.
    void applyAppearance();
    // Hides the window, brings back the remembered window when it still
    // exists and pastes the entry there after `returnDelay`.
    void paste(const ClipboardEntry& entry);
    // Empties the whole history at once, without asking.
    void clear();

    ConsoleWindowFrame* window() const { return window_.get(); }
    ClipboardHistoryView* view() const { return view_; }

private:
    friend struct ClipboardHistoryWindowControllerTestAccess;

    void build();
    void reload();
    ClipboardHistorySource* history() const;

    Services services_;
    std::unique_ptr<ConsoleWindowFrame> window_;
    ClipboardHistoryView* view_ = nullptr;
    WindowFocus::WindowId returnTo_ = 0;
    QUuid dataObserver_;
    // A paste waiting for its window holds the controller through this, weakly.
    std::shared_ptr<ClipboardHistoryWindowController*> self_ =
        std::make_shared<ClipboardHistoryWindowController*>(this);
};

} // namespace vellaro
