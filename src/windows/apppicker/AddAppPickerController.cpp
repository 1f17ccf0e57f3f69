/*
 * Opens the "Add Apps" window. The first show() builds a console frame holding an AddAppPickerView
 * and wires the view to the apps source for loading, adding and cancelling. It sizes the frame
 * once, fixes that size and hands the frame to window_. Every show() then presents whatever
 * window_ holds.
 */
#include "windows/apppicker/AddAppPickerController.h"

#include "model/AppsPaneSource.h"
#include "windows/apppicker/AddAppPickerView.h"

#include <QVBoxLayout>

namespace vellaro {

AddAppPickerController::AddAppPickerController(AppsPaneSource& apps, AppIcons& icons,
                                               ConsoleWindowFrame::Services frame)
    : apps_(apps), icons_(icons), frame_(frame) {}

AddAppPickerController::~AddAppPickerController() = default;

void AddAppPickerController::show() {
    if (!window_) {
        auto* window = new ConsoleWindowFrame(
            frame_, {QStringLiteral("Add Apps to Vellaro"), QString(),
                     QSize(AddAppPickerView::width, AddAppPickerView::height), QSize(0, 0), false});
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        AppsPaneSource& source = apps_;
        auto* view = new AddAppPickerView(
            window->pal(), source.pinnedBundleIDs(),
            [&source, window](AddAppPickerView::Receiver receiver) {
                source.installedApps(window, std::move(receiver));
            },
            [this, &source](const std::vector<InstalledApp>& apps) {
                source.add(apps);
                window_.drop();
            },
            [this] { window_.drop(); }, AddAppPickerView::desktopEntryIcon(icons_), window);
        layout->addWidget(view);
        QObject::connect(window, &ConsoleWindowFrame::palChanged, view, &AddAppPickerView::setPal);
        // Its size is fixed: what its text asks for, within the screen.
        const QSize room = window->room();
        // An invalid room means there is nothing to bound against, so the view's hint is used as
        // is. Example: a 440×500 hint in a 1280×400 room becomes 440×400.
        const QSize size = room.isValid() ? view->sizeHint().boundedTo(room) : view->sizeHint();
        window->resizeCentred(size);
        window->setFixedSize(size);
        window_.set(window);
    }
    window_->present();
}

} // namespace vellaro
