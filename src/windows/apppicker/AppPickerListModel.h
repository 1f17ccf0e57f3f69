#pragma once

#include "windows/apppicker/AppPickerIcons.h"
#include "windows/apppicker/AppPickerModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>

namespace vellaro {

// The picker's rows over an AppPickerModel's shown apps. Icons are asked
// for when a row is first drawn, so only visible rows cost anything; the
// rows are drawn again as looked-up icons come in.
class AppPickerListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { BundleIdRole = Qt::UserRole + 1, AlreadyPresentRole };
    AppPickerListModel(AppPickerModel& model, AppPickerIcons icons, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Call around changes of the picker model's rows.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

    const InstalledApp& app(int row) const;

private:
    void iconsArrived();

    AppPickerModel& model_;
    AppPickerIcons icons_;
    mutable QHash<QString, QIcon> loaded_;
};

} // namespace vellaro
