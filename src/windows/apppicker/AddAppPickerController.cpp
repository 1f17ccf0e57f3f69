#include "windows/apppicker/AddAppPickerController.h"

#include "model/AppsPaneSource.h"
#include "windows/apppicker/AddAppPickerView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace vellaro {

AddAppPickerController::AddAppPickerController(AppsPaneSource& apps, AppIcons& icons)
    : apps_(apps), icons_(icons) {}

AddAppPickerController::~AddAppPickerController() = default;

void AddAppPickerController::show() {
    if (!window_) {
        auto* window =
            new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                     Qt::CustomizeWindowHint);
        window->setWindowTitle(QStringLiteral("Add Apps to Vellaro"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        AppsPaneSource& source = apps_;
        layout->addWidget(new AddAppPickerView(
            source.pinnedBundleIDs(),
            [&source, window](AddAppPickerView::Receiver receiver) {
                source.installedApps(window, std::move(receiver));
            },
            [this, &source](const std::vector<InstalledApp>& apps) {
                source.add(apps);
                window_.drop();
            },
            [this] { window_.drop(); }, AddAppPickerView::desktopEntryIcon(icons_), window));
        window->setFixedSize(window->sizeHint());
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window_.set(window);
    }
    window_.present();
}

} // namespace vellaro
