/*
 * Turns pointer and keyboard input on the dial into arrangement edits and previews. It writes into
 * the RadialMenuView it is given: its sections, layout, scene, ghost index and callbacks. press
 * records where a press landed and on which wedge or movable fan item. drag starts a wedge or fan
 * drag once DragZones' threshold is passed, and release either finishes that drag or treats the
 * press as a click. A wedge drag reorders the view's sections live, and ArrangementEdit settles
 * the result, which is saved with an undo. A fan drag reorders only a copy of the items until
 * release hands the move or removal to the data source. Library drags show a swap target or an
 * inserted gap, and a fan item's actions come up in a context menu that borrows the dial's
 * keyboard grab.
 */
#include "overlay/DialDragEditor.h"

#include "core/DragZones.h"
#include "core/MoveElement.h"
#include "core/RingSlots.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "overlay/ArrangementEdit.h"
#include "overlay/DialDragLook.h"
#include "overlay/DialSlots.h"
#include "overlay/FanReorder.h"
#include "overlay/RadialMenuView.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

namespace vellaro {

namespace {

// Keeps the rest of the click that closed the context menu (Qt may replay its
// press, and its release follows) from the dial; gone with that release.
class DismissingClickFilter final : public QObject {
public:
    // The filter is parented to the dial, so it goes with the dial even if the closing click never
    // ends.
    explicit DismissingClickFilter(QWidget* dial) : QObject(dial), dial_(dial) {}

    // The filter is installed on the application, so it sees every object's events; all events
    // other than mouse presses, double clicks, releases and moves pass untouched.
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        // Events aimed at an object that is not a QWidget (such as the window) give no widget. On
        // the final release they only set ending_, and the same release reaching a widget then
        // removes the filter.
        auto* widget = qobject_cast<QWidget*>(target);
        const bool onDial = widget && (widget == dial_ || dial_->isAncestorOf(widget));
        const bool lastRelease = type == QEvent::MouseButtonRelease &&
                                 static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;
        // The release reaches the window first, then the widget; anything
        // after it belongs to the next click.
        if (ending_ && !lastRelease) {
            finish();
            return false;
        }
        if (lastRelease) {
            ending_ = true;
            if (widget)
                finish();
        }
        // Presses, double clicks and releases on the dial or its children are swallowed, including
        // the final release. Moves always pass, so hover keeps working.
        return onDial && type != QEvent::MouseMove;
    }

private:
    // The filter is unhooked from the application at once, but deletion is deferred because finish
    // is called from inside this object's own eventFilter.
    void finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QWidget* dial_;
    bool ending_ = false;
};

} // namespace

namespace {

// This is the duration of the restyle transaction when the library drop target changes.
constexpr double dropTargetDuration = 0.14;

// DragZones, RingSlots and RadialLayout work in the core Point type, not in Qt's.
Point planePoint(QPointF p) {
    return {p.x(), p.y()};
}

} // namespace

DialDragEditor::DialDragEditor(RadialMenuView& view) : view_(view) {}

// Disconnecting first keeps the menu's handlers, which capture this editor, from running while or
// after the menu is deleted.
DialDragEditor::~DialDragEditor() {
    // The menu is the view's child and would outlive this editor otherwise.
    if (menu_) {
        QObject::disconnect(menu_, nullptr, nullptr, nullptr);
        delete menu_;
    }
}

// This is measured from the view's centre in widget coordinates; the DragZones removal checks
// compare it with the scaled layout.
double DialDragEditor::distanceFromCenter(QPointF point) const {
    const QPointF d = point - view_.center();
    return std::hypot(d.x(), d.y());
}

// Press, drag, release --------------------------------------------------------

void DialDragEditor::press(QPointF point) {
    // Every press starts clean: a wedge hit wins outright. A fan item counts only while a valid
    // section's fan is open and the item lies below FanReorder's limit for that section. The limit
    // is kept for updateFanDrag.
    pressLocation_ = point;
    pressWedge_.reset();
    pressFan_.reset();
    const RadialHit hit = view_.hit(point);
    if (hit.kind() == RadialHit::Kind::wedge) {
        pressWedge_ = int(hit.index());
        return;
    }
    const auto section = view_.state().submenuSection();
    if (hit.kind() != RadialHit::Kind::fanItem || !section ||
        *section >= Index(view_.sections_.size()))
        return;
    const SectionKind kind = view_.sections_[std::size_t(*section)];
    fanReorderLimit_ = FanReorder::limit(kind, view_.dataSource_.movableItemCount(kind));
    if (hit.index() < fanReorderLimit_)
        pressFan_ = hit.index();
}

// Returns true for any press this editor owns, even before the drag threshold is passed, so the
// view does not treat that motion as hover. It returns false when there was no press or the press
// hit something else.
bool DialDragEditor::drag(QPointF point) {
    if (!pressLocation_)
        return false;
    const Point press = planePoint(*pressLocation_);
    if (pressWedge_) {
        if (!wedgeDragActive_) {
            if (!DragZones::passedThreshold(press, planePoint(point), DragZones::wedgeDragStart))
                return true;
            startWedgeDrag();
        }
        updateWedgeDrag(*pressWedge_, point);
        return true;
    }
    if (pressFan_) {
        if (!fanDragActive_) {
            if (!DragZones::passedThreshold(press, planePoint(point), DragZones::fanDragStart))
                return true;
            startFanDrag(*pressFan_);
        }
        updateFanDrag(point);
        return true;
    }
    return false;
}

// A finished drag replaces the click. The press state is cleared in every case, so the next drag
// needs a new press.
void DialDragEditor::release(QPointF point) {
    if (wedgeDragActive_)
        finishWedgeDrag();
    else if (fanDragActive_)
        finishFanDrag();
    else
        click(point);
    pressLocation_.reset();
    pressWedge_.reset();
    pressFan_.reset();
}

// Returns nullopt for a negative or out-of-range slot, so tap gets no section for it.
std::optional<SectionKind> DialDragEditor::sectionAt(Index index) const {
    const auto& sections = view_.sections_;
    if (index < 0 || index >= Index(sections.size()))
        return std::nullopt;
    return sections[std::size_t(index)];
}

// Recording fanOpenings after confirming makes a following click on that wedge count as the second
// click, the one that closes the fan.
void DialDragEditor::confirm() {
    // Return on the wedge the arrows reached chooses it as a click does.
    const MenuState& state = view_.state();
    if (const auto hovered = state.rootHover()) {
        tap(sectionAt(*hovered));
        view_.send(MenuEvent::confirm());
        clickedFan_ = view_.behavior_->fanOpenings();
        return;
    }
    if (const auto open = state.submenuSection())
        tap(sectionAt(*open));
    view_.send(MenuEvent::confirm());
}

void DialDragEditor::click(QPointF point) {
    const RadialHit hit = view_.hit(point);
    const auto open = view_.state().submenuSection();
    switch (hit.kind()) {
    case RadialHit::Kind::wedge:
        // Only a fan this editor's own click opened makes a click on its
        // wedge the second one: a fan opened by resting there is the first.
        if (open && *open == hit.index() && clickedFan_ == view_.behavior_->fanOpenings()) {
            tap(std::nullopt);
            view_.send(MenuEvent::escape());
        } else {
            tap(sectionAt(hit.index()));
            view_.send(MenuEvent::primaryAction(hit));
            clickedFan_ = view_.behavior_->fanOpenings();
        }
        return;
    case RadialHit::Kind::fanItem:
        // Selects the open section; no item runs in the preview.
        if (open)
            tap(sectionAt(*open));
        return;
    // A click on the core clears the preview's section before passing the click on; clicks in a
    // gap or outside send the event without a tap.
    case RadialHit::Kind::core:
        tap(std::nullopt);
        view_.send(MenuEvent::primaryAction(hit));
        return;
    case RadialHit::Kind::gap:
    case RadialHit::Kind::outside:
        view_.send(MenuEvent::primaryAction(hit));
        return;
    }
}

// Wedge drag -----------------------------------------------------------------

void DialDragEditor::startWedgeDrag() {
    // The order before the drag is kept for ArrangementEdit's comparison and the undo. Selection
    // and any open fan are cleared so only the ring is shown moving.
    wedgeDragActive_ = true;
    orderBeforeDrag_ = view_.sections_;
    view_.selectedIndex_.reset();
    view_.scene_.setSelectedSlot(std::nullopt);
    tap(std::nullopt);
    if (view_.state().submenuSection())
        view_.send(MenuEvent::escape());
}

// Inside the removal zone the order is left alone. Otherwise the pointer's angle picks a ring
// slot, and the dragged section moves there. pressWedge_ follows it, so later updates and
// finishWedgeDrag use its new position.
void DialDragEditor::updateWedgeDrag(int index, QPointF point) {
    dragRemoving_ =
        DragZones::wedgeRemoving(view_.layout_, view_.scale_, distanceFromCenter(point));
    if (!dragRemoving_) {
        const double angle = RadialLayout::angle(planePoint(point), planePoint(view_.center()));
        const auto slot = int(RingSlots::position(angle, Index(view_.sections_.size())).slot);
        // The other sections shift live as the dragged one passes them.
        if (slot != index && moveElement(view_.sections_, index, slot)) {
            index = slot;
            pressWedge_ = slot;
            view_.rebuildLayers();
        }
    }
    styleWedgeDrag(index, dragRemoving_);
}

// All other wedges are reset without animation to their plain look, with no dash. The dragged one
// shows either the removing look or an accent outline.
void DialDragEditor::styleWedgeDrag(int index, bool removing) {
    RadialScene& scene = view_.scene_;
    ShapeLayer* dragged = scene.wedgeShape(index);
    if (!dragged)
        return;
    const auto quiet = Transaction::withoutAnimation();
    for (int slot = 0; slot < int(view_.sections_.size()); ++slot) {
        if (slot == index)
            continue;
        scene.styleWedge(slot, false);
        if (ShapeLayer* shape = scene.wedgeShape(slot))
            DialDragLook::clearDash(*shape);
    }
    if (removing)
        DialDragLook::applyRemoving(*dragged, view_.isDark(), scene.wedgeIcon(index));
    else
        DialDragLook::applyTarget(*dragged, view_.surface(), view_.style().theme.accent,
                                  DialDragLook::draggedWedgeLine, scene.wedgeIcon(index));
    view_.update();
}

// The drag state is copied out and reset before anything else runs, since applySections rebuilds
// the view. ArrangementEdit decides the final sections and whether to save, and any undo restores
// the earlier order through the settings.
void DialDragEditor::finishWedgeDrag() {
    const auto index = pressWedge_;
    const bool removing = dragRemoving_;
    const std::vector<SectionKind> before = std::move(orderBeforeDrag_);
    wedgeDragActive_ = false;
    dragRemoving_ = false;
    orderBeforeDrag_.clear();
    if (view_.onFirstDrag)
        view_.onFirstDrag();

    const auto end = ArrangementEdit::finishWedgeDrag(
        before, view_.sections_, index ? std::optional<Index>(*index) : std::nullopt, removing);
    applySections(end.sections);
    if (end.save)
        saveSections(end.sections);
    if (end.message)
        tell(*end.message, end.undo ? restoring(*end.undo) : nullptr);
}

// Fan item drag --------------------------------------------------------------

void DialDragEditor::startFanDrag(Index item) {
    // The drag works on a copy of the fan's items, so the data source stays in its original order
    // until release. The preview card is hidden for the whole drag.
    fanDragActive_ = true;
    fanDragOrigin_ = fanDragCurrent_ = item;
    fanItemsOverride_ = view_.currentFanItems();
    // No preview card while an item moves.
    view_.behavior_->panelDidHide();
}

// The look is restyled only when the removing state flips. Reordering needs the pointer over a fan
// item that FanReorder::canMove allows, and it moves the copy and redraws the fan with the moved
// item highlighted.
void DialDragEditor::updateFanDrag(QPointF point) {
    const bool removing =
        DragZones::fanItemRemoving(view_.layout_, view_.scale_, distanceFromCenter(point));
    if (removing != fanDragRemoving_) {
        fanDragRemoving_ = removing;
        styleFanDrag();
    }
    if (removing || !fanItemsOverride_)
        return;
    const RadialHit hit = view_.hit(point);
    const auto section = view_.state().submenuSection();
    if (hit.kind() != RadialHit::Kind::fanItem || !section)
        return;
    auto& items = *fanItemsOverride_;
    if (!FanReorder::canMove(hit.index(), fanDragCurrent_, fanReorderLimit_, Index(items.size())))
        return;
    moveElement(items, fanDragCurrent_, hit.index());
    fanDragCurrent_ = hit.index();
    redrawFan(*section, items, fanDragCurrent_);
}

// The fan is rebuilt from the given items rather than from the data source, which is how the
// reordered copy shows during a drag.
void DialDragEditor::redrawFan(Index section, const std::vector<MenuItem>& items,
                               std::optional<Index> hover) {
    RadialScene& scene = view_.scene_;
    scene.buildFan(int(section), items, view_.fanOffset_, view_.settings_.settings().showLabels);
    scene.highlightFanItem(hover ? std::optional<int>(int(*hover)) : std::nullopt);
    view_.update();
}

// Does nothing when the current index falls outside the fan's shapes, for example after the fan
// was rebuilt with fewer items.
void DialDragEditor::styleFanDrag() {
    RadialScene& scene = view_.scene_;
    const auto& shapes = scene.fanShapes();
    if (fanDragCurrent_ < 0 || fanDragCurrent_ >= Index(shapes.size()))
        return;
    const auto quiet = Transaction::withoutAnimation();
    ShapeLayer& shape = *shapes[std::size_t(fanDragCurrent_)];
    if (fanDragRemoving_) {
        DialDragLook::applyRemoving(shape, view_.isDark());
    } else {
        DialDragLook::clearDash(shape);
        scene.highlightFanItem(int(fanDragCurrent_));
    }
    view_.update();
}

// Removal uses origin because the data source still holds the original order. A drop back on the
// origin without removing changes nothing, though the fan is still shown again.
void DialDragEditor::finishFanDrag() {
    const Index origin = fanDragOrigin_;
    const Index current = fanDragCurrent_;
    const bool removing = fanDragRemoving_;
    fanDragActive_ = false;
    fanDragRemoving_ = false;
    fanItemsOverride_.reset();

    const auto section = view_.state().submenuSection();
    if (!section || *section >= Index(view_.sections_.size()))
        return;
    const SectionKind kind = view_.sections_[std::size_t(*section)];
    std::optional<MenuDataSource::Toast> toast;
    if (removing)
        toast = view_.dataSource_.removeItem(kind, origin);
    else if (origin != current)
        view_.dataSource_.moveItem(kind, origin, current);
    // The section announces its change and the fan follows; shown again here
    // too, so a section that kept its order drops the dragged one.
    view_.behavior_->contentDidChange();
    if (toast)
        tell(toast->message, toast->undo);
}

// Clears fan and library-drop state only; a wedge drag in progress is left as it is.
void DialDragEditor::resetInteraction() {
    fanDragActive_ = false;
    fanDragRemoving_ = false;
    fanItemsOverride_.reset();
    pressFan_.reset();
    librarySwapTarget_.reset();
}

// Sections -------------------------------------------------------------------

void DialDragEditor::applySections(const std::vector<SectionKind>& sections) {
    // The layout is rebuilt only when the section count changes, and a count
    // RadialLayout::standard rejects leaves everything as it was. A change in size also resets the
    // view's interaction, so no stale index survives.
    const auto count = Index(sections.size());
    if (count != view_.layout_.sectionCount) {
        const auto layout = RadialLayout::standard(count);
        if (!layout)
            return; // never fewer than two nor more than seven sections
        view_.layout_ = layout->scaled(view_.scale_);
    }
    if (sections.size() != view_.sections_.size())
        view_.resetInteraction();
    view_.sections_ = sections;
    view_.rebuildLayers();
}

// Writes the order to the settings store as the custom sections.
void DialDragEditor::saveSections(const std::vector<SectionKind>& sections) {
    view_.settings_.setCustomSections(sections);
}

// The undo holds a pointer to the view's settings store, so it must not run after the view is
// gone.
std::function<void()> DialDragEditor::restoring(std::vector<SectionKind> sections) const {
    SettingsStore* settings = &view_.settings_;
    return [settings, sections = std::move(sections)] { settings->setCustomSections(sections); };
}

// Without an onArrangementEdit callback, the message and the undo are dropped.
void DialDragEditor::tell(const QString& message, std::function<void()> undo) {
    if (view_.onArrangementEdit)
        view_.onArrangementEdit(message, std::move(undo));
}

// Without an onPreviewTap callback, the tap has no effect.
void DialDragEditor::tap(std::optional<SectionKind> section) {
    if (view_.onPreviewTap)
        view_.onPreviewTap(section);
}

// Library drags --------------------------------------------------------------

void DialDragEditor::updateLibraryDrag(std::optional<QPointF> point) {
    // No point means the drag left the dial, so both targets are cleared. Otherwise any open fan
    // is closed, and the current ghost is passed in so the gap does not jump between slots.
    if (!point) {
        setLibraryDropTarget(std::nullopt, std::nullopt);
        return;
    }
    if (view_.state().submenuSection())
        view_.send(MenuEvent::escape());
    const auto ghost = view_.ghostIndex_;
    const LibraryDropTarget target = RingSlots::libraryTarget(
        planePoint(*point), planePoint(view_.center()), view_.layout_, view_.scale_,
        Index(view_.sections_.size()), ghost ? std::optional<Index>(*ghost) : std::nullopt);
    setLibraryDropTarget(target.swap ? std::optional<int>(int(*target.swap)) : std::nullopt,
                         target.ghost ? std::optional<int>(int(*target.ghost)) : std::nullopt);
}

// A ghost is dropped when negative or when the ring takes no more sections. It is clamped to the
// count, so with 4 sections a ghost of 9 becomes 4, a gap at the end.
void DialDragEditor::setLibraryDropTarget(std::optional<int> swap, std::optional<int> ghost) {
    const int count = int(view_.sections_.size());
    // A full dial shows no gap: the ring never holds more than seven slots.
    if (ghost && (*ghost < 0 || !RingSlots::acceptsInsertion(count)))
        ghost.reset();
    if (ghost)
        ghost = std::min(*ghost, count);
    RadialScene& scene = view_.scene_;
    // A new ghost rebuilds the layout with one extra slot. It also forgets the swap target, so the
    // comparison below restyles it against the new slots.
    if (ghost != view_.ghostIndex_) {
        librarySwapTarget_.reset();
        view_.ghostIndex_ = ghost;
        view_.layout_ = RadialLayout::standard(count + (ghost ? 1 : 0))->scaled(view_.scale_);
        view_.rebuildLayers();
    }
    if (swap == librarySwapTarget_)
        return;
    Transaction restyle;
    restyle.setDuration(dropTargetDuration);
    // The previous target goes back to its plain or active look, and the new one gets the drop
    // outline, both animated over dropTargetDuration.
    if (const auto previous = DialSlots::slotOf(librarySwapTarget_, count, view_.ghostIndex_))
        scene.styleWedge(*previous, previous == view_.activeSlot());
    if (const auto next = DialSlots::slotOf(swap, count, view_.ghostIndex_))
        if (ShapeLayer* shape = scene.wedgeShape(*next))
            DialDragLook::applyTarget(*shape, view_.surface(), view_.style().theme.accent,
                                      DialDragLook::dropTargetLine);
    librarySwapTarget_ = swap;
    view_.update();
}

// The ghost and swap target are cleared before applySections, so the rebuilt layout counts only
// real sections. The targets are cleared whether or not the drop applied, and the result says
// whether it did.
bool DialDragEditor::dropLibrarySection(SectionKind section) {
    const std::vector<SectionKind> before = view_.sections_;
    const auto ghost = view_.ghostIndex_;
    const auto drop = ArrangementEdit::dropLibrarySection(
        before, section, ghost ? std::optional<Index>(*ghost) : std::nullopt,
        librarySwapTarget_ ? std::optional<Index>(*librarySwapTarget_) : std::nullopt);
    if (drop) {
        view_.ghostIndex_.reset();
        librarySwapTarget_.reset();
        applySections(drop->sections);
        saveSections(drop->sections);
        tell(drop->message, restoring(before));
    }
    setLibraryDropTarget(std::nullopt, std::nullopt);
    return drop.has_value();
}

// Context menu ---------------------------------------------------------------

bool DialDragEditor::contextMenu(QPointF point, QPoint globalPoint) {
    // Only a fan item with menu actions opens a menu, and only one menu at a time. Each entry runs
    // its action through the view's behaviour.
    const RadialHit hit = view_.hit(point);
    const auto& items = view_.currentFanItems();
    if (hit.kind() != RadialHit::Kind::fanItem || hit.index() < 0 ||
        hit.index() >= Index(items.size()))
        return false;
    const auto& actions = items[std::size_t(hit.index())].menuActions;
    if (actions.empty() || menu_)
        return false;

    auto* menu = new QMenu(&view_);
    for (const MenuAction& action : actions)
        QObject::connect(menu->addAction(action.title()), &QAction::triggered, menu,
                         [this, action] { view_.behavior_->runMenuAction(action); });
    // Closing in any way, whether by choosing, escape or clicking outside, restores the editor
    // state and deletes the menu later, outside its own signal.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu] {
        menuDidClose();
        menu->deleteLater();
    });
    menu_ = menu;
    contextMenuOpen_ = true;
    // A keyboard grab held for the dial (the overlay's panel holds one) would
    // keep every key from the menu: it is lent to the menu while it is up.
    if (QWidget* holder = QWidget::keyboardGrabber();
        holder && (holder == &view_ || holder->isAncestorOf(&view_))) {
        lentKeyboard_ = holder;
        holder->releaseKeyboard();
    }
    menu->popup(globalPoint);
    return true;
}

// The lent grab goes back only to a holder that is still visible. Without a lent grab, the window
// is activated again unless it is set to show without activating or to refuse focus.
void DialDragEditor::menuDidClose() {
    contextMenuOpen_ = false;
    menu_.clear();
    // A button still down means a press outside the menu closed it (a chosen
    // entry closes it on the release): that click only dismisses the menu.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        qApp->installEventFilter(new DismissingClickFilter(&view_));
    if (lentKeyboard_) {
        QWidget* holder = lentKeyboard_;
        lentKeyboard_.clear();
        if (holder->isVisible())
            holder->grabKeyboard();
        return;
    }
    QWidget* window = view_.window();
    if (window->isVisible() && !window->testAttribute(Qt::WA_ShowWithoutActivating) &&
        !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        window->activateWindow();
}

} // namespace vellaro
