/*
 * Presents the entries as a flat list, one row per entry, offering only the title as data.
 */
#include "features/clipboard/ClipboardHistoryModel.h"

namespace vellaro {

// A full reset rather than row inserts, so views drop every index into the old vector before it is
// replaced.
void ClipboardHistoryModel::setEntries(std::vector<ClipboardEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// Child indexes have no rows, which keeps the model flat.
int ClipboardHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ClipboardHistoryModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty QVariant instead of reaching entry(), whose at() would
    // throw.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Assistive tools read the title; the delegate paints the rest.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entry(index.row()).title;
    return {};
}

} // namespace vellaro
