/*
 * Adapts AppPickerModel to Qt's list model: the rows are the model's shown rows, and data() serves
 * the name, icon, ID and already-present flag. Icons are cached by ID in loaded_ on first request.
 * When the loader reports new icons, the cache is emptied and every row's decoration is marked
 * changed, so the view asks again.
 */
#include "windows/apppicker/AppPickerListModel.h"

namespace vellaro {

AppPickerListModel::AppPickerListModel(AppPickerModel& model, AppPickerIcons icons, QObject* parent)
    : QAbstractListModel(parent), model_(model), icons_(std::move(icons)) {
    if (icons_.arrived)
        icons_.arrived(this, [this] { iconsArrived(); });
}

void AppPickerListModel::iconsArrived() {
    // Placeholders among them: every shown row asks again, from what is kept.
    loaded_.clear();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int AppPickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(model_.shownRows().size());
}

const InstalledApp& AppPickerListModel::app(int row) const {
    // Maps the list row through shownRows() to the app's place in apps(); the row must be within
    // rowCount().
    return model_.apps()[model_.shownRows()[static_cast<std::size_t>(row)]];
}

QVariant AppPickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const InstalledApp& shown = app(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shown.name;
    case Qt::DecorationRole: {
        auto found = loaded_.find(shown.bundleID);
        if (found == loaded_.end())
            found = loaded_.insert(shown.bundleID, icons_.icon ? icons_.icon(shown) : QIcon());
        return *found;
    }
    case BundleIdRole:
        return shown.bundleID;
    case AlreadyPresentRole:
        return model_.isAlreadyPresent(shown.bundleID);
    default:
        return {};
    }
}

} // namespace vellaro
