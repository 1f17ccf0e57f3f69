#pragma once

// What tests read inside the clipboard exclusions sheet, which production code has no use for; it
// names this its friend. `inside(sheet).pages()`.

#include "windows/settings/panes/ClipboardExclusionsSheet.h"

#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace vellaro {

struct ClipboardExclusionsSheetTestAccess {
    const ClipboardExclusionsSheet& sheet;

    QPushButton& addButton() const { return *sheet.add_; }
    QPushButton& doneButton() const { return *sheet.done_; }
    // The empty view (index 0) or the list (index 1).
    QStackedWidget& pages() const { return *sheet.pages_; }
    // One removal button per listed identifier, in order.
    QList<QPushButton*> removeButtons() const {
        QList<QPushButton*> buttons;
        for (int i = 0; i < sheet.rowsColumn_->count(); ++i)
            if (QWidget* row = sheet.rowsColumn_->itemAt(i)->widget())
                buttons.append(row->findChild<QPushButton*>(QStringLiteral("removeExclusion")));
        return buttons;
    }
};

inline ClipboardExclusionsSheetTestAccess inside(const ClipboardExclusionsSheet& sheet) {
    return {sheet};
}

} // namespace vellaro
