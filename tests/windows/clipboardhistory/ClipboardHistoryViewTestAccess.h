#pragma once

// What tests read inside the clipboard history view, which production code
// has no use for; the view names this its friend. `inside(view).emptyText()`.

#include "windows/clipboardhistory/ClipboardHistoryView.h"

#include <QLabel>
#include <QLineEdit>

namespace vellaro {

struct ClipboardHistoryViewTestAccess {
    const ClipboardHistoryView& view;

    QString query() const { return view.search_->text(); }
    // What the list shows now.
    const std::vector<ClipboardEntry>& shownEntries() const { return view.shown_; }
    QString emptyText() const { return view.shown_.empty() ? view.empty_->text() : QString(); }
    QPushButton* clearButton() const { return view.clearButton_; }
    QListView* list() const { return view.list_; }
    QLineEdit* searchField() const { return view.search_; }
    // The line that says why the list is empty.
    QLabel* emptyLabel() const { return view.empty_; }
};

inline ClipboardHistoryViewTestAccess inside(const ClipboardHistoryView& view) {
    return {view};
}

} // namespace vellaro
