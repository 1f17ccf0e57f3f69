/*
 * Shows the settings of the selected dial section and rebuilds them from scratch when the section,
 * the settings or the palette change. content_ calls build, which first forgets every widget
 * pointer from the last build. It then adds the back chip, the title, the rotation group and the
 * section's own pane from buildPane, and for a section on the dial, the removal block. Edits go to
 * services_.store or the host, and rebuilds are queued so a clicked widget outlives its handler.
 * What must survive rebuilds is kept in state_, and the exclusions sheet is a separate window held
 * through a QPointer.
 */
#include "windows/settings/panes/SectionPanel.h"

#include "model/ActionsPaneSource.h"
#include "model/AppsPaneSource.h"
#include "model/ClipboardPaneSource.h"
#include "model/SettingsStore.h"
#include "model/WindowAppearance.h"
#include "model/WorkspacesPaneSource.h"
#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"
#include "ui/VelDivider.h"
#include "ui/VelRowView.h"
#include "windows/settings/kit/ContextPanelIconTile.h"
#include "windows/settings/kit/ContextPanelTitleBlock.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/kit/PermissionRow.h"
#include "windows/settings/model/ContextPanelHost.h"
#include "windows/settings/panes/ActionsPane.h"
#include "windows/settings/panes/AppsPane.h"
#include "windows/settings/panes/ClipboardExclusionsSheet.h"
#include "windows/settings/panes/ClipboardPane.h"
#include "windows/settings/panes/PaneSource.h"
#include "windows/settings/panes/RebuiltColumn.h"
#include "windows/settings/panes/SectionPlacement.h"
#include "windows/settings/panes/WorkspacesPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vellaro {

namespace {
constexpr int groupSpacing = 16;
constexpr int rowSpacing = 9;
} // namespace

SectionPanel::SectionPanel(const Pal& pal, ContextPanelHost& host,
                           const ContextPanelHost::Services& services, QWidget* parent)
    : KitWidget(pal, parent), host_(host), services_(services),
      content_(new RebuiltColumn(pal, groupSpacing, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content_);
    column->addStretch(1);
    // The builder runs on every rebuild; until showSection sets a kind it builds nothing.
    content_->setBuilder([this](QWidget& body, QVBoxLayout& rows) { build(body, rows); });
}

SectionPanel::~SectionPanel() {
    // The sheet's parent is the top-level window, so it is deleted here with the panel. data() is
    // null once the sheet has closed and deleted itself, and deleting null does nothing.
    delete sheet_.data();
}

void SectionPanel::showSection(SectionKind kind) {
    kind_ = kind;
    // The back chip that asked may be inside the current content.
    content_->rebuildSoon();
}

void SectionPanel::settingsChanged() {
    // Before any section is shown there is nothing to rebuild.
    if (kind_)
        content_->rebuildSoon();
}

void SectionPanel::palChanged() {
    if (kind_)
        content_->rebuildSoon();
}

void SectionPanel::setAccessibilityTrusted(bool trusted) {
    // Updates the permission rows in place, without a rebuild. axTrusted_ is kept so that later
    // builds start in the right state.
    axTrusted_ = trusted;
    if (windowsAccess_)
        windowsAccess_->setGranted(trusted);
    if (actions_)
        actions_->permissionRow().setGranted(trusted);
}

void SectionPanel::forgetWidgets() {
    // Runs at the start of every build: the old widgets go with the old body, so no pointer to
    // them may be used afterwards.
    back_ = rotateBack_ = rotateForward_ = remove_ = nullptr;
    removeNote_ = false;
    clipboard_ = nullptr;
    workspaces_ = nullptr;
    actions_ = nullptr;
    apps_ = nullptr;
    windowsAccess_ = nullptr;
}

void SectionPanel::addGroup(QWidget& body, QVBoxLayout& column, const QString& heading,
                            QWidget* content) {
    // The group layout has no parent until addLayout gives the column ownership of it.
    auto* group = new QVBoxLayout;
    group->setSpacing(rowSpacing);
    group->addWidget(PanelText::heading(pal(), heading, &body));
    group->addWidget(content);
    column.addLayout(group);
}

void SectionPanel::build(QWidget& body, QVBoxLayout& column) {
    forgetWidgets();
    if (!kind_)
        return;
    const SectionKind kind = *kind_;
    // Computed from the current settings on each build, so the caption shows a rotation made just
    // before.
    const SectionPlacement placement = SectionPlacement::of(kind, host_.settings());
    caption_ = placement.caption();

    back_ = new VelChipButton(pal(), {.label = QStringLiteral("‹ Dial")}, &body);
    back_->setToolTip(
        QStringLiteral("Back to dial-wide settings — clicking the wedge or the core works too"));
    // Clearing the selection is how the panel is left; the host decides what shows next.
    connect(back_, &VelChipButton::clicked, this, [this] { host_.setSelection(std::nullopt); });
    column.addWidget(back_, 0, Qt::AlignLeft);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new ContextPanelIconTile(pal(), sectionSymbol(kind), &body), 0,
                     Qt::AlignVCenter);
    title->addWidget(new ContextPanelTitleBlock(pal(), sectionTitle(kind), caption_, &body), 1,
                     Qt::AlignVCenter);
    column.addLayout(title);

    if (placement.onDial()) {
        auto* chips = new KitWidget(pal(), &body);
        auto* pair = new QHBoxLayout(chips);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(5);
        rotateBack_ = new VelChipButton(pal(), {.label = QStringLiteral("‹")}, chips);
        rotateForward_ = new VelChipButton(pal(), {.label = QStringLiteral("›")}, chips);
        pair->addWidget(rotateBack_);
        pair->addWidget(rotateForward_);
        connect(rotateBack_, &VelChipButton::clicked, this, [this] { rotate(-1); });
        connect(rotateForward_, &VelChipButton::clicked, this, [this] { rotate(+1); });
        addGroup(
            body, column, QStringLiteral("POSITION"),
            new VelRowView(pal(), QStringLiteral("Rotate on dial"), std::nullopt, chips, &body));
    }

    buildPane(kind, body, column);
    column.addWidget(new VelDivider(pal(), &body));

    if (placement.onDial()) {
        remove_ = new VelChipButton(pal(),
                                    {.danger = true,
                                     .disabled = !placement.canRemove(),
                                     .label = QStringLiteral("Remove from dial")},
                                    &body);
        connect(remove_, &VelChipButton::clicked, this, &SectionPanel::removeFromDial);
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(remove_, 0, Qt::AlignLeft);
        // For example, on a dial of two sections, removing one would leave 1, below the minimum of
        // 2, so the chip is disabled and the note says why.
        if (!placement.canRemove()) {
            removeNote_ = true;
            block->addWidget(new PanelText(pal(),
                                           QStringLiteral("At least two sections stay on the dial"),
                                           KitPaint::font(10.5), &Pal::muted, &body));
        }
        column.addLayout(block);
    }
}

void SectionPanel::buildPane(SectionKind kind, QWidget& body, QVBoxLayout& column) {
    switch (kind) {
    case SectionKind::workspaces:
        // The names come from state_, so text typed into a field survives a rebuild of the panel.
        workspaces_ = new WorkspacesPane(pal(), paneSource<WorkspacesPaneSource>(services_, kind),
                                         services_.dataSource, state_.workspaceNames, &body);
        addGroup(body, column, QStringLiteral("SAVED"), workspaces_);
        break;
    case SectionKind::windows:
        windowsAccess_ = new PermissionRow(pal(), QStringLiteral("Window access"), axTrusted_,
                                           services_.showAccessibilityExplainer, &body);
        addGroup(body, column, QStringLiteral("STATUS"), windowsAccess_);
        break;
    case SectionKind::apps:
        // The toast's undo callback is handed to the host unchanged.
        apps_ = new AppsPane(
            pal(), paneSource<AppsPaneSource>(services_, kind), services_.dataSource, state_,
            [this](const QString& message, std::function<void()> undo) {
                host_.showToast(message, std::move(undo));
            },
            &body);
        column.addWidget(apps_);
        break;
    case SectionKind::clipboard:
        clipboard_ = new ClipboardPane(
            pal(), services_.store, paneSource<ClipboardPaneSource>(services_, kind),
            [this] { editExclusions(); }, &body);
        addGroup(body, column, QStringLiteral("PRIVACY"), clipboard_);
        break;
    case SectionKind::actions:
        actions_ =
            new ActionsPane(pal(), services_.store, paneSource<ActionsPaneSource>(services_, kind),
                            axTrusted_, services_.showAccessibilityExplainer, &body);
        column.addWidget(actions_);
        break;
    case SectionKind::files:
    // These sections have no pane of their own and show only the shared parts.
    case SectionKind::sound:
        break;
    }
}

void SectionPanel::rotate(int step) {
    // Reached only from chips built while kind_ held a section. Rebuilding here shows the new
    // position, and a rebuild a settings change has already queued is not doubled.
    services_.store.moveSection(*kind_, step);
    content_->rebuildSoon();
}

void SectionPanel::removeFromDial() {
    services_.store.removeSection(*kind_);
    // No rebuild here: clearing the selection leaves this section.
    host_.setSelection(std::nullopt);
}

void SectionPanel::editExclusions() {
    // Only one sheet at a time: asking again brings the open one to the front.
    if (sheet_) {
        sheet_->raise();
        sheet_->activateWindow();
        return;
    }
    AppsPaneSource* apps = paneSource<AppsPaneSource>(services_, SectionKind::apps);
    ClipboardExclusionsSheet::LookUp lookUp;
    // Without an apps provider lookUp stays empty and is passed on as it is.
    if (apps)
        lookUp = [apps](const QString& bundleID) { return apps->lookUp(bundleID); };
    // The console's colours, in the scheme they belong to.
    const Pal& pal = host_.pal();
    const ColorScheme scheme =
        pal.panel.lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
    auto* sheet =
        new ClipboardExclusionsSheet(services_.store, std::move(lookUp), services_.pickApps,
                                     WindowAppearance::palette(pal, scheme), window());
    // After it closes and deletes itself, sheet_ turns null, and the next ask builds a fresh
    // sheet.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet_ = sheet;
    sheet->open();
}

} // namespace vellaro
