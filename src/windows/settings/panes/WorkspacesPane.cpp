/*
 * Lists the saved workspaces in a RebuiltColumn and follows the data source while the pane is
 * shown. Typed names go first into the shared names_ hash and reach the provider only through
 * commitName, on editingFinished or in the destructor. shown_ holds what the current rows display,
 * so a change notification rebuilds only when something visible differs. While a name field has
 * the focus, a rebuild waits in rebuildAfterEditing_ until editing finishes.
 */
#include "windows/settings/panes/WorkspacesPane.h"

#include "ui/KitPaint.h"
#include "ui/KitTextField.h"
#include "ui/VelChipButton.h"
#include "windows/settings/kit/PanelNote.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/panes/RebuiltColumn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellaro {

namespace {

// The workspace a name field belongs to.
constexpr const char* workspaceIdProperty = "workspaceId";

} // namespace

WorkspacesPane::WorkspacesPane(const Pal& pal, WorkspacesPaneSource* source,
                               MenuDataSource* dataSource, QHash<QUuid, QString>& names,
                               QWidget* parent)
    : KitWidget(pal, parent), source_(source), dataSource_(dataSource), names_(names),
      rows_(new RebuiltColumn(pal, 9, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows_);
    rows_->setBuilder([this](QWidget& body, QVBoxLayout& rows) { build(body, rows); });
    // Built at once, so the pane has its rows before it is first shown.
    rows_->rebuildNow();
}

QString WorkspacesPane::windowCountText(std::int64_t count) {
    // Uses the default locale's grouping: 1234 becomes "1,234w" in an English locale.
    return QLocale().toString(static_cast<qlonglong>(count)) + QLatin1Char('w');
}

void WorkspacesPane::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    // hideEvent resets the observer, so each show subscribes again. The immediate check catches
    // changes made while the pane was hidden.
    if (source_ && dataSource_ && !observer_.isActive()) {
        observer_ = ScopedDataSourceObserver(*dataSource_, [this] { rebuildUnlessEditing(); });
        rebuildUnlessEditing();
    }
}

WorkspacesPane::~WorkspacesPane() {
    // A field still being edited never sees its focus go: store its name now.
    if (const std::optional<QUuid> id = editedId())
        commitName(*id);
}

std::optional<QUuid> WorkspacesPane::editedId() const {
    // The application's focus widget, so a field in a window that is not active does not count as
    // edited.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !rows_->isAncestorOf(focus))
        return std::nullopt;
    const QVariant id = focus->property(workspaceIdProperty);
    // Only name fields carry the id, so focus on "Restore" gives no id.
    return id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt;
}

std::vector<WorkspacesPaneSource::Summary> WorkspacesPane::rowsToShow() const {
    if (!source_)
        return {};
    std::vector<WorkspacesPaneSource::Summary> rows = source_->workspaceSummaries();
    // A field shows what was typed into it, stored or not.
    for (WorkspacesPaneSource::Summary& row : rows)
        row.name = names_.value(row.id, row.name);
    return rows;
}

void WorkspacesPane::rebuildIfChanged() {
    const std::vector<WorkspacesPaneSource::Summary> next = rowsToShow();
    const auto same = [](const WorkspacesPaneSource::Summary& a,
                         const WorkspacesPaneSource::Summary& b) {
        // Compared pair by pair in order, so a reordering also counts as a change.
        return a.id == b.id && a.name == b.name && a.windowCount == b.windowCount;
    };
    // Rows built again for nothing would take the field from whoever types in it.
    if (!std::ranges::equal(next, shown_, same))
        rows_->rebuildSoon();
}

void WorkspacesPane::rebuildUnlessEditing() {
    // Rebuilding would take the field, and the rest of the name, from the user.
    if (editedId()) {
        // The flag is read and cleared by the editingFinished handler.
        rebuildAfterEditing_ = true;
        return;
    }
    rebuildIfChanged();
}

void WorkspacesPane::hideEvent(QHideEvent* event) {
    // No notifications arrive while the pane is hidden.
    observer_.reset();
    KitWidget::hideEvent(event);
}

void WorkspacesPane::build(QWidget& body, QVBoxLayout& column) {
    // A provider without workspaces (sample sections) lists none.
    if (!source_)
        return;
    // Refreshed when the build runs, not when it was asked for, so a queued build records the
    // latest data.
    shown_ = rowsToShow();
    const std::vector<WorkspacesPaneSource::Summary>& workspaces = shown_;
    if (workspaces.empty())
        column.addWidget(new PanelNote(
            pal(),
            QStringLiteral("Capture your first setup from the wheel — Workspaces → Capture Setup."),
            11.5, &Pal::muted, &body));
    for (const WorkspacesPaneSource::Summary& workspace : workspaces)
        column.addWidget(makeRow(workspace, body));
}

QWidget* WorkspacesPane::makeRow(const WorkspacesPaneSource::Summary& workspace, QWidget& parent) {
    auto* row = new KitWidget(pal(), &parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const QUuid id = workspace.id;
    auto* name = new KitTextField(pal(), QStringLiteral("Name"), 12.5, row);
    name->setText(workspace.name);
    // The id property is what editedId looks for; the focus key lets RebuiltColumn give this field
    // the focus back after a rebuild.
    name->setProperty(workspaceIdProperty, id);
    RebuiltColumn::setFocusKey(*name, QStringLiteral("name ") + id.toString());
    // A long name shows from its start.
    name->setCursorPosition(0);
    auto* restore = new VelChipButton(pal(), {.label = QStringLiteral("Restore")}, row);
    auto* remove = new VelChipButton(pal(), {.danger = true, .label = QStringLiteral("✕")}, row);
    RebuiltColumn::setFocusKey(*restore, QStringLiteral("restore ") + id.toString());
    line->addWidget(name, 1);
    line->addWidget(new PanelText(pal(), windowCountText(workspace.windowCount), KitPaint::font(10),
                                  &Pal::muted, row));
    line->addWidget(restore);
    line->addWidget(remove);

    connect(name, &QLineEdit::textEdited, row, [this, id](const QString& text) {
        // Updated on each keystroke. shown_ changes too, so the next comparison does not take the
        // typed text for a change and rebuild.
        names_[id] = text;
        // The row shows it already.
        for (WorkspacesPaneSource::Summary& shown : shown_)
            if (shown.id == id)
                shown.name = text;
    });
    // Return and leaving the field both store the name.
    connect(name, &QLineEdit::editingFinished, row, [this, id] {
        commitName(id);
        // std::exchange clears the flag and returns whether a rebuild was waiting.
        if (std::exchange(rebuildAfterEditing_, false))
            rebuildIfChanged();
    });
    connect(restore, &VelChipButton::clicked, row, [this, id] { source_->restore(id); });
    connect(remove, &VelChipButton::clicked, row, [this, id] {
        source_->deleteWorkspace(id);
        // Queued so the clicked "✕" is not deleted inside its own handler.
        rows_->rebuildSoon();
    });
    return row;
}

void WorkspacesPane::commitName(const QUuid& id) {
    const auto typed = names_.constFind(id);
    // Only a name that was typed is sent. A field that was never edited sends nothing, and the
    // typed entry stays in names_ after it is sent.
    if (typed != names_.constEnd())
        source_->rename(id, *typed);
}

} // namespace vellaro
