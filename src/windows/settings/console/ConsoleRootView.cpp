/*
 * Builds the console's widget tree and routes host calls to the model. A vertical layout stacks
 * the top bar, the preset bar and a body row; the body holds the preview and hint row in a column
 * next to a fixed-width side panel. The bars and the panel start as placeholders that
 * replaceSlot() later swaps for real widgets. handle_ must be declared before preview_, because
 * the preview's constructor stores the dial in it. The model also keeps a pointer to handle_ from
 * construction until destruction. Library drags drive a floating chip that stays raised above
 * every slot.
 */
#include "windows/settings/console/ConsoleRootView.h"

#include "ui/FocusOrder.h"
#include "windows/settings/console/ConsoleHintRow.h"
#include "windows/settings/console/ConsolePreview.h"
#include "windows/settings/kit/FloatingLabel.h"
#include "windows/settings/model/ConsoleModel.h"
#include "windows/settings/panel/ContextPanelView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>

namespace vellaro {

namespace {

// The context panel's place until the panel is there: a plain column.
class EmptyPanel final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    // The placeholder only fills its area with the panel colour, so the column does not show
    // through before the real panel is set.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), pal().panel); }
};

} // namespace

ConsoleRootView::ConsoleRootView(const Pal& pal, ConsoleModel& model,
                                 const RadialMenuView::Services& dial, QWidget* parent)
    : KitWidget(pal, parent), model_(model), rows_(new QVBoxLayout(this)), body_(new QHBoxLayout),
      topBar_(new QWidget(this)), presetBar_(new QWidget(this)),
      preview_(new ConsolePreview(pal, model, dial, handle_, this)),
      hintRow_(new ConsoleHintRow(pal, model, this)), panel_(new EmptyPanel(pal, this)),
      chip_(new FloatingLabel(pal, FloatingLabel::chipLook(), this)),
      undoShortcut_(new QShortcut(QKeySequence::Undo, this)) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // The window manager draws the title bar, so the top bar needs only a
    // small inset of its own.
    topBar_->setFixedHeight(0);
    presetBar_->setFixedHeight(0);
    rows_->addWidget(topBar_);
    rows_->addWidget(presetBar_);
    // A stretch factor of 1 gives the body all spare height; the bars keep their own heights.
    rows_->addLayout(body_, 1);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    column->addWidget(preview_, 1);
    column->addWidget(hintRow_);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    body_->addLayout(column, 1);
    // The panel is fixed at 340 points, so all horizontal growth goes to the preview column.
    panel_->setFixedWidth(panelWidth);
    body_->addWidget(panel_);

    chip_->hide();
    chip_->raise();
    // The model reaches the preview dial through this handle, whose frame is measured in this
    // widget's coordinates.
    model_.setPreviewHandle(&handle_);

    // Window scope fires the shortcut wherever focus is inside the console window, not only on
    // this widget.
    undoShortcut_->setContext(Qt::WindowShortcut);
    connect(undoShortcut_, &QShortcut::activated, &model_, &ConsoleModel::undoArrangement);
    connect(&model_, &ConsoleModel::libraryDragChanged, this, &ConsoleRootView::followLibraryDrag);
    connect(&model_, &ConsoleModel::settingsChanged, this, [this] {
        // These signals may arrive before setContextPanel; until then contextPanel_ is null and
        // they are dropped.
        if (contextPanel_)
            contextPanel_->settingsChanged();
    });
    connect(&model_, &ConsoleModel::selectionChanged, this, [this] {
        if (contextPanel_)
            contextPanel_->selectionChanged();
    });
    // As small as a 1280x720 screen at 125 % leaves above a panel.
    setMinimumSize(900, 480);
}

ConsoleRootView::~ConsoleRootView() {
    // handle_ is destroyed with this object, so the model must not keep its address afterwards.
    model_.setPreviewHandle(nullptr);
}

bool ConsoleRootView::focusNextPrevChild(bool next) {
    // Reapplying the order on each Tab covers bars and panels that were swapped in after the last
    // show.
    FocusOrder::apply(*this);
    return KitWidget::focusNextPrevChild(next);
}

void ConsoleRootView::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    FocusOrder::apply(*this);
}

void ConsoleRootView::replaceSlot(QWidget*& slot, QWidget* with, QBoxLayout* layout, int index) {
    // A null replacement leaves the current slot and placeholder in place.
    if (!with)
        return;
    // A kit widget takes this view's palette, so a replacement matches the console's current
    // palette.
    if (auto* kit = qobject_cast<KitWidget*>(with))
        kit->setPal(pal());
    layout->removeWidget(slot);
    // The slot owns its widget, so deleting the old one here prevents stale widgets from piling
    // up.
    delete slot;
    slot = with;
    with->setParent(this);
    layout->insertWidget(index, with);
    // A child added to a parent that is already shown starts hidden, so it is shown explicitly.
    with->show();
    // New children stack above older ones, so the drag chip is raised again to stay on top.
    chip_->raise();
}

void ConsoleRootView::setTopBar(QWidget* bar) {
    replaceSlot(topBar_, bar, rows_, 0);
}

void ConsoleRootView::setPresetBar(QWidget* bar) {
    replaceSlot(presetBar_, bar, rows_, 1);
}

void ConsoleRootView::setContextPanel(ContextPanelView* panel) {
    if (!panel)
        return;
    panel->setFixedWidth(panelWidth);
    // Index 1 in the body row is after the preview column at index 0.
    replaceSlot(panel_, panel, body_, 1);
    contextPanel_ = panel;
    contextPanel_->setPal(pal());
}

void ConsoleRootView::applyPal(const Pal& pal) {
    setPal(pal);
    if (contextPanel_)
        contextPanel_->setPal(pal);
}

const VellaroSettings& ConsoleRootView::settings() const {
    return model_.settings();
}

std::optional<SectionKind> ConsoleRootView::selection() const {
    return model_.selection();
}

void ConsoleRootView::setSelection(std::optional<SectionKind> section) {
    model_.setSelection(section);
}

void ConsoleRootView::showToast(const QString& message, std::function<void()> undo) {
    model_.showToast(message, std::move(undo));
}

void ConsoleRootView::handleLibraryDrag(SectionKind section, QPointF location) {
    model_.handleLibraryDrag(section, location);
}

void ConsoleRootView::handleLibraryDrop(SectionKind section) {
    model_.handleLibraryDrop(section);
}

void ConsoleRootView::handleLibraryAppend(SectionKind section) {
    model_.handleLibraryAppend(section);
}

void ConsoleRootView::followLibraryDrag() {
    const std::optional<LibraryDragInfo>& drag = model_.libraryDrag();
    chip_->setVisible(drag.has_value());
    if (!drag)
        return;
    chip_->setText(sectionTitle(drag->kind));
    // Centred 18 points above the pointer.
    QRect frame(QPoint(), chip_->sizeHint());
    // Example: a pointer at (400, 300) with an 80×24 chip centres it on (400, 282);
    // QRect::moveCenter then puts the top-left at (361, 271).
    frame.moveCenter(QPointF(drag->location.x(), drag->location.y() - 18).toPoint());
    chip_->setGeometry(frame);
    chip_->raise();
}

} // namespace vellaro
