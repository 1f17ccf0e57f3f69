/*
 * Builds the Actions pane: a STATUS heading with the window-access row and an explanatory note.
 * When the source reports hidden actions, a HIDDEN heading, a note and one dashed chip per hidden
 * action follow. Each chip asks the store to restore its action by id. The list of chips is fixed
 * when the pane is built, from whatever the source reported then.
 */
#include "windows/settings/panes/ActionsPane.h"

#include "model/ActionsPaneSource.h"
#include "model/SettingsStore.h"
#include "ui/VelChipButton.h"
#include "windows/settings/kit/PanelNote.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/kit/PermissionRow.h"

#include <QVBoxLayout>

namespace vellaro {

ActionsPane::ActionsPane(const Pal& pal, SettingsStore& store, ActionsPaneSource* source,
                         bool axTrusted, std::function<void()> showExplainer, QWidget* parent)
    : KitWidget(pal, parent),
      permission_(new PermissionRow(pal, QStringLiteral("Window access"), axTrusted,
                                    std::move(showExplainer), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    // Shared helper so every note in the column uses the same size and muted colour.
    const auto note = [&](const QString& text) {
        column->addWidget(new PanelNote(pal, text, 10.5, &Pal::muted, this));
    };
    column->addWidget(PanelText::heading(pal, QStringLiteral("STATUS"), this));
    column->addWidget(permission_);
    note(QStringLiteral("Paste needs Window access; Dark Mode and Do Not Disturb switch your "
                        "desktop's own settings."));

    // A null source counts as no hidden actions. With an empty list the constructor returns here,
    // so the pane has no HIDDEN heading at all.
    const std::vector<std::pair<QString, QString>> hidden =
        source ? source->hiddenActionList() : std::vector<std::pair<QString, QString>>{};
    if (hidden.empty())
        return;
    column->addSpacing(7);
    column->addWidget(PanelText::heading(pal, QStringLiteral("HIDDEN"), this));
    note(QStringLiteral("Dragged off the fan — click to bring back."));
    // The id is copied into the lambda because a structured binding cannot be captured directly
    // before C++20. The copy also stays valid after `hidden` is destroyed. The store is captured
    // by reference, so it must outlive the pane.
    for (const auto& [id, label] : hidden) {
        auto* chip =
            new VelChipButton(pal, {.dashed = true, .label = QStringLiteral("＋ ") + label}, this);
        column->addWidget(chip, 0, Qt::AlignLeft);
        hiddenChips_.append(chip);
        connect(chip, &VelChipButton::clicked, this,
                [&store, id = id] { store.restoreAction(id); });
    }
}

} // namespace vellaro
