/*
 * Builds the UPDATES group: a version row carrying the "Check Now" chip, and the two automatic
 * switches. autoCheck_ and autoInstall_ hold the updater's flags. Every toggle writes through to
 * the updater and then repaints both switches, and reload() reads both flags back at construction
 * and on every show. The version row cannot be changed once built, so reload() replaces it inside
 * versionSlot_ each time, reusing the same chip.
 */
#include "windows/settings/panel/UpdatesGroup.h"

#include "model/UpdateControls.h"
#include "ui/VelChipButton.h"
#include "ui/VelRowView.h"
#include "ui/VelToggleRow.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/panel/DialWideText.h"

#include <QVBoxLayout>

namespace vellaro {

UpdatesGroup::UpdatesGroup(const Pal& pal, UpdateControls& updates, QWidget* parent)
    : KitWidget(pal, parent), updates_(updates), versionSlot_(new QWidget(this)),
      checkNow_(new VelChipButton(pal, {.label = QStringLiteral("Check Now")})),
      checkRow_(new VelToggleRow(pal, QStringLiteral("Check automatically"),
                                 QStringLiteral("Once a day, in the background"), autoCheck_,
                                 std::nullopt, this)),
      installRow_(new VelToggleRow(
          pal, QStringLiteral("Install automatically"),
          QStringLiteral("Silent download, installs on quit — see what's new after"), autoInstall_,
          std::nullopt, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(PanelText::heading(pal, QStringLiteral("UPDATES"), this));
    auto* slot = new QVBoxLayout(versionSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(versionSlot_);
    column->addWidget(checkRow_);
    column->addWidget(installRow_);
    connect(checkNow_, &VelChipButton::clicked, this, [this] { updates_.checkForUpdates(); });
    connect(checkRow_, &VelToggleRow::toggled, this, &UpdatesGroup::setAutoCheck);
    connect(installRow_, &VelToggleRow::toggled, this, &UpdatesGroup::setAutoInstall);
    // Builds the first version row; versionRow_ is still null at this point.
    reload();
}

// Turning checks off does not turn automatic install off; only setAutoInstall() couples the two
// flags.
void UpdatesGroup::setAutoCheck(bool on) {
    autoCheck_ = on;
    updates_.setAutomaticallyChecksForUpdates(on);
    showFlags();
}

void UpdatesGroup::setAutoInstall(bool on) {
    autoInstall_ = on;
    updates_.setAutomaticallyDownloadsUpdates(on);
    // Installing without checking cannot happen; turning installs off
    // leaves checking as it is.
    if (on) {
        // For example, switching install on while checking is off sets both flags on the updater,
        // and both switches show on.
        autoCheck_ = true;
        updates_.setAutomaticallyChecksForUpdates(true);
    }
    showFlags();
}

void UpdatesGroup::reload() {
    autoCheck_ = updates_.automaticallyChecksForUpdates();
    autoInstall_ = updates_.automaticallyDownloadsUpdates();
    showFlags();
    // The row's label and caption are fixed at construction: build it anew,
    // keeping the chip.
    VelRowView* old = versionRow_;
    versionRow_ =
        new VelRowView(pal(), QStringLiteral("Vellaro ") + DialWideText::applicationVersion(),
                       updates_.lastCheckDescription(), checkNow_, versionSlot_);
    versionSlot_->layout()->addWidget(versionRow_);
    // On the first call old is null and deleting it does nothing. Later, the previous row goes
    // only after its replacement is in the slot.
    delete old;
}

void UpdatesGroup::showFlags() {
    checkRow_->setOn(autoCheck_);
    installRow_->setOn(autoInstall_);
}

// Reads the updater's flags and last check again each time the group appears, so changes made
// while it was hidden show up.
void UpdatesGroup::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    reload();
}

} // namespace vellaro
