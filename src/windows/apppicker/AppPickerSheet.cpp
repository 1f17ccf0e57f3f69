#include "windows/apppicker/AppPickerSheet.h"

#include "model/AppsPaneSource.h"
#include "windows/apppicker/AddAppPickerView.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace vellaro {

void showAppPickerSheet(AppsPaneSource& apps, AppIcons& icons, QWidget* parent,
                        const QSet<QString>& alreadyTaken,
                        std::function<void(const std::vector<InstalledApp>&)> onAdd) {
    auto* sheet = new QDialog(parent);
    sheet->setWindowTitle(QStringLiteral("Add Apps"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QDialog> guard(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AddAppPickerView(
        alreadyTaken,
        [&apps, sheet](AddAppPickerView::Receiver receiver) {
            apps.installedApps(sheet, std::move(receiver));
        },
        [guard, onAdd = std::move(onAdd)](const std::vector<InstalledApp>& apps) {
            onAdd(apps);
            if (guard)
                guard->accept();
        },
        [guard] {
            if (guard)
                guard->reject();
        },
        AddAppPickerView::desktopEntryIcon(icons), sheet));
    sheet->setFixedSize(sheet->sizeHint());
    sheet->open();
}

} // namespace vellaro
