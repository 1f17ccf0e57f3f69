/*
 * Shows the add-apps picker as a window-modal dialog that deletes itself when closed. The dialog
 * holds one AddAppPickerView, wired with three callbacks: one that fetches installed apps from
 * `apps`, one that passes the picked apps to `onAdd` and accepts, and one that rejects. Its size
 * is fixed to the size hint, clamped to the available screen.
 */
#include "windows/apppicker/AppPickerSheet.h"

#include "model/AppsPaneSource.h"
#include "windows/apppicker/AddAppPickerView.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace vellaro {

void showAppPickerSheet(AppsPaneSource& apps, AppIcons& icons, const Pal& pal, QWidget* parent,
                        const QSet<QString>& alreadyTaken,
                        std::function<void(const std::vector<InstalledApp>&)> onAdd) {
    auto* sheet = new QDialog(parent);
    sheet->setWindowTitle(QStringLiteral("Add Apps"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close, so the add and cancel callbacks go through this
    // QPointer. It turns null once the dialog is gone, and accept or reject is then skipped, even
    // if `onAdd` closed the dialog first.
    const QPointer<QDialog> guard(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AddAppPickerView(
        pal, alreadyTaken,
        [&apps, sheet](AddAppPickerView::Receiver receiver) {
            // `apps` is captured by reference, so the AppsPaneSource must stay alive for as long
            // as the view can call this lambda.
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
    // Its design size, or what its text needs, within the screen.
    QSize size = sheet->sizeHint();
    // Uses the parent's screen, or the primary screen when there is no parent. With no screen at
    // all, the unclamped size hint is kept.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    sheet->setFixedSize(size);
    sheet->open();
}

} // namespace vellaro
