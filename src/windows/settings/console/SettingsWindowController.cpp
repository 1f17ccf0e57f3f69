/*
 * Builds the settings console on first show and keeps it for later shows. build() creates the
 * window frame first, then the model, then the root view as the window's child, wiring the palette
 * changes and preset bar to the model. The top bar and context panel are built only when their
 * service factories are set. setContextPanelServices() therefore matters only before the first
 * show.
 */
#include "windows/settings/console/SettingsWindowController.h"

#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "platform/time/QtScheduler.h"
#include "windows/settings/console/ConsoleRootView.h"
#include "windows/settings/panel/ContextPanel.h"
#include "windows/settings/presets/PresetBarView.h"

namespace vellaro {

SettingsWindowController::SettingsWindowController(Services services)
    : services_(std::move(services)) {}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::build() {
    // The least size the console is laid out at fits a 1280x720 screen at
    // 125 % above a panel; on a smaller room (a scaled laptop screen) the
    // window takes what there is and the console scrolls.
    const QSize least(900, 480);
    window_ = std::make_unique<ConsoleWindowFrame>(
        services_.frame,
        ConsoleWindowFrame::Look{
            QStringLiteral("Vellaro"), QString::fromLatin1(frameName), {960, 620}, least});
    // The model is created before the root view and preset bar because both hold a reference or
    // pointer to it.
    model_ = std::make_unique<ConsoleModel>(services_.model);
    // The window is the parent, so it owns the root view; root_ is only a pointer to it.
    root_ = new ConsoleRootView(window_->pal(), *model_, services_.dial(), window_.get());
    if (services_.topBar)
        root_->setTopBar(new TopBar(window_->pal(), *model_, services_.topBar()));
    root_->setPresetBar(presetBar());
    root_->setMinimumSize(least);
    window_->holdScrolling(root_);
    // Palette changes go to the root, which passes them on to the context panel.
    QObject::connect(window_.get(), &ConsoleWindowFrame::palChanged, root_,
                     &ConsoleRootView::applyPal);
    if (services_.contextPanel)
        root_->setContextPanel(new ContextPanel(*root_, services_.contextPanel()));
}

void SettingsWindowController::setContextPanelServices(
    std::function<ContextPanelHost::Services()> services) {
    services_.contextPanel = std::move(services);
}

PresetBarView* SettingsWindowController::presetBar() {
    ConsoleModel* model = model_.get();
    auto* bar = new PresetBarView(
        window_->pal(),
        {[model](const DialPreset& p) { model->applyPreset(p); },
         [model](const QString& name) { model->saveCurrentPreset(name); },
         [model](const DialPreset& p, const QString& name) { model->renamePreset(p, name); },
         [model](const DialPreset& p) { model->updatePresetFromDial(p); },
         [model](const DialPreset& p) { model->deletePreset(p); }});
    // The bar is the connection's context, so the connection ends when the bar is destroyed; the
    // first call fills the bar before any settings change.
    const auto follow = [model, bar] {
        bar->setValues(model->currentSections(), model->settings().userPresets);
    };
    QObject::connect(model, &ConsoleModel::settingsChanged, bar, follow);
    follow();
    return bar;
}

void SettingsWindowController::show() {
    // Only the first call builds; later calls present the existing window with its state intact.
    if (!window_)
        build();
    window_->present();
}

} // namespace vellaro
