/*
 * Implements the dial's editing gestures through a host interface. A press records what was hit. A
 * drag becomes a wedge drag or a fan item drag only once it passes a threshold. The release
 * finishes whichever drag is running, or else handles a click, and then clears the press state.
 * Library drags track either a gap or a swap target, and a secondary press pops up a context menu.
 * Section list changes go through ArrangementEdit, are saved to settings at once, and are
 * announced with an undo closure that restores the earlier list.
 */
#include "features/dial/DialDragEditor.h"

#include "core/DragZones.h"
#include "core/MoveElement.h"
#include "core/RingSlots.h"
#include "features/dial/ArrangementEdit.h"
#include "features/dial/DialDragEditorHost.h"
#include "features/dial/DialDragLook.h"
#include "features/dial/DialSlots.h"
#include "features/dial/FanReorder.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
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
    // Parented to the dial, so it is destroyed along with the dial even if the click never
    // completes.
    explicit DismissingClickFilter(QWidget* dial) : QObject(dial), dial_(dial) {}

    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Keyboard events and all other events pass through untouched.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        const bool onDial = widget && (widget == dial_ || dial_->isAncestorOf(widget));
        // Only a release that leaves no button held ends the swallowed click. Releasing one button
        // while another is still down keeps the filter in place.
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
            // If the release reaches no widget, the filter stays installed and removes itself on
            // the next event instead.
            if (widget)
                finish();
        }
        // Swallows presses and releases aimed at the dial or its children. Moves always pass, so
        // hover keeps working.
        return onDial && type != QEvent::MouseMove;
    }

private:
    void finish() {
        // The filter is removed before deleteLater, so no further events reach it while its
        // deletion is pending.
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QWidget* dial_;
    bool ending_ = false;
};

} // namespace

namespace {

// Seconds taken by the restyle animation when the library swap target changes.
constexpr double dropTargetDuration = 0.14;

Point planePoint(QPointF p) {
    return {p.x(), p.y()};
}

} // namespace

DialDragEditor::DialDragEditor(DialDragEditorHost& host, SettingsStore& settings,
                               MenuDataSource& dataSource)
    : host_(host), settings_(settings), dataSource_(dataSource) {}

DialDragEditor::~DialDragEditor() {
    // The menu is the view's child and would outlive this editor otherwise.
    if (menu_) {
        // Disconnecting first keeps the aboutToHide handler, which calls back into this editor,
        // from running during the delete.
        QObject::disconnect(menu_, nullptr, nullptr, nullptr);
        delete menu_;
    }
}

double DialDragEditor::distanceFromCenter(QPointF point) const {
    const QPointF d = point - host_.center();
    return std::hypot(d.x(), d.y());
}

// Press, drag, release --------------------------------------------------------

void DialDragEditor::press(QPointF point) {
    pressLocation_ = point;
    // Both press targets are cleared first, so a press on nothing ends up as a click on release.
    pressWedge_.reset();
    pressFan_.reset();
    const RadialHit hit = host_.hit(point);
    if (hit.kind() == RadialHit::Kind::wedge) {
        pressWedge_ = int(hit.index());
        return;
    }
    const auto section = host_.state().submenuSection();
    // A fan item counts only while a submenu section is open and that section is still inside the
    // section list.
    if (hit.kind() != RadialHit::Kind::fanItem || !section ||
        *section >= Index(host_.sections().size()))
        return;
    const SectionKind kind = host_.sections()[std::size_t(*section)];
    // Only the first fanReorderLimit_ items of the section can be dragged. A press on a later item
    // stays an ordinary click.
    fanReorderLimit_ = FanReorder::limit(kind, dataSource_.movableItemCount(kind));
    if (hit.index() < fanReorderLimit_)
        pressFan_ = hit.index();
}

bool DialDragEditor::drag(QPointF point) {
    // Without a recorded press this is a hover move, and returning false hands it to the menu
    // machine.
    if (!pressLocation_)
        return false;
    const Point press = planePoint(*pressLocation_);
    if (pressWedge_) {
        if (!wedgeDragActive_) {
            // Below the threshold the move is still swallowed, so a slightly shaky click never
            // turns into a hover.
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

void DialDragEditor::release(QPointF point) {
    // A wedge drag is checked before a fan drag, and click runs only when neither drag started.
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

std::optional<SectionKind> DialDragEditor::sectionAt(Index index) const {
    const auto& sections = host_.sections();
    if (index < 0 || index >= Index(sections.size()))
        return std::nullopt;
    return sections[std::size_t(index)];
}

void DialDragEditor::confirm() {
    // Return on the wedge the arrows reached chooses it as a click does.
    const MenuState& state = host_.state();
    // Confirming on a hovered wedge opens its fan, so the opening count is recorded just as click
    // records it. A later click on that wedge then closes the fan.
    if (const auto hovered = state.rootHover()) {
        tap(sectionAt(*hovered));
        host_.send(MenuEvent::confirm());
        clickedFan_ = host_.fanOpenings();
        return;
    }
    if (const auto open = state.submenuSection())
        tap(sectionAt(*open));
    host_.send(MenuEvent::confirm());
}

void DialDragEditor::click(QPointF point) {
    const RadialHit hit = host_.hit(point);
    const auto open = host_.state().submenuSection();
    switch (hit.kind()) {
    case RadialHit::Kind::wedge:
        // Only a fan this editor's own click opened makes a click on its
        // wedge the second one: a fan opened by resting there is the first.
        if (open && *open == hit.index() && clickedFan_ == host_.fanOpenings()) {
            // A second click closes the fan and clears the preview selection.
            tap(std::nullopt);
            host_.send(MenuEvent::escape());
        } else {
            tap(sectionAt(hit.index()));
            host_.send(MenuEvent::primaryAction(hit));
            // Recorded after primaryAction, so the count includes any fan that action opened.
            clickedFan_ = host_.fanOpenings();
        }
        return;
    case RadialHit::Kind::fanItem:
        // Selects the open section; no item runs in the preview.
        if (open)
            tap(sectionAt(*open));
        return;
    case RadialHit::Kind::core:
        tap(std::nullopt);
        host_.send(MenuEvent::primaryAction(hit));
        return;
    // Gaps and outside hits go to the menu machine without changing the preview selection.
    case RadialHit::Kind::gap:
    case RadialHit::Kind::outside:
        host_.send(MenuEvent::primaryAction(hit));
        return;
    }
}

// Wedge drag -----------------------------------------------------------------

void DialDragEditor::startWedgeDrag() {
    wedgeDragActive_ = true;
    // The starting order is kept, both to tell whether the drag changed anything and to undo a
    // removal.
    orderBeforeDrag_ = host_.sections();
    host_.forgetSelection();
    tap(std::nullopt);
    // Any open fan is closed, since its wedge is about to move.
    if (host_.state().submenuSection())
        host_.send(MenuEvent::escape());
}

void DialDragEditor::updateWedgeDrag(int index, QPointF point) {
    // Removal depends on distance alone. While removing, the order stays as it was when the
    // pointer left the ring.
    dragRemoving_ =
        DragZones::wedgeRemoving(host_.layout(), host_.scale(), distanceFromCenter(point));
    if (!dragRemoving_) {
        const double angle = RadialLayout::angle(planePoint(point), planePoint(host_.center()));
        // The pointer's angle around the centre picks a slot among the current sections.
        const auto slot = int(RingSlots::position(angle, Index(host_.sections().size())).slot);
        // The other sections shift live as the dragged one passes them.
        std::vector<SectionKind> order = host_.sections();
        // The index, and pressWedge_ with it, follows the dragged wedge into its new slot, so the
        // next move and finishWedgeDrag both see where it now sits.
        if (slot != index && moveElement(order, index, slot)) {
            index = slot;
            pressWedge_ = slot;
            // The gap the host already shows is passed on unchanged.
            host_.showArrangement(order, host_.gap());
        }
    }
    styleWedgeDrag(index, dragRemoving_);
}

void DialDragEditor::styleWedgeDrag(int index, bool removing) {
    ShapeLayer* dragged = host_.wedgeShape(index);
    if (!dragged)
        return;
    // Restyling without animation lets the dragged look follow the pointer at once.
    const auto quiet = Transaction::withoutAnimation();
    // Every other wedge is reset, so a slot that held the dragged wedge before a live reorder
    // loses that styling.
    for (int slot = 0; slot < int(host_.sections().size()); ++slot) {
        if (slot == index)
            continue;
        host_.styleWedge(slot, false);
        if (ShapeLayer* shape = host_.wedgeShape(slot))
            DialDragLook::clearDash(*shape);
    }
    if (removing)
        DialDragLook::applyRemoving(*dragged, host_.isDark(), host_.wedgeIcon(index));
    else
        DialDragLook::applyTarget(*dragged, host_.surface(), host_.accent(),
                                  DialDragLook::draggedWedgeLine, host_.wedgeIcon(index));
    host_.requestRepaint();
}

void DialDragEditor::finishWedgeDrag() {
    const auto index = pressWedge_;
    const bool removing = dragRemoving_;
    // Moved out before the state is reset, so firstDragEnded and the later calls see no drag in
    // progress.
    const std::vector<SectionKind> before = std::move(orderBeforeDrag_);
    wedgeDragActive_ = false;
    dragRemoving_ = false;
    orderBeforeDrag_.clear();
    host_.firstDragEnded();

    const auto end = ArrangementEdit::finishWedgeDrag(
        before, host_.sections(), index ? std::optional<Index>(*index) : std::nullopt, removing);
    // The gap is dropped and the resulting list is shown. For a refused removal that list is the
    // order from before the drag.
    host_.showArrangement(end.sections, std::nullopt);
    if (end.save)
        saveSections(end.sections);
    // A refused removal gets its message with no undo. A reorder carries no message at all.
    if (end.message)
        tell(*end.message, end.undo ? restoring(*end.undo) : nullptr);
}

// Fan item drag --------------------------------------------------------------

void DialDragEditor::startFanDrag(Index item) {
    fanDragActive_ = true;
    fanDragOrigin_ = fanDragCurrent_ = item;
    // The fan's items are copied so the drag reorders only this copy. The data source changes only
    // on release.
    fanItemsOverride_ = host_.currentFanItems();
    // No preview card while an item moves.
    host_.dropPreviewCard();
}

void DialDragEditor::updateFanDrag(QPointF point) {
    const bool removing =
        DragZones::fanItemRemoving(host_.layout(), host_.scale(), distanceFromCenter(point));
    // Restyles only when the pointer changes zone, not on every move.
    if (removing != fanDragRemoving_) {
        fanDragRemoving_ = removing;
        styleFanDrag();
    }
    // Items are not reordered while removing.
    if (removing || !fanItemsOverride_)
        return;
    const RadialHit hit = host_.hit(point);
    const auto section = host_.state().submenuSection();
    if (hit.kind() != RadialHit::Kind::fanItem || !section)
        return;
    auto& items = *fanItemsOverride_;
    // The move is checked against the reorder limit and the item count before anything shifts.
    if (!FanReorder::canMove(hit.index(), fanDragCurrent_, fanReorderLimit_, Index(items.size())))
        return;
    // The items in between shift by one, and fanDragCurrent_ follows the dragged item.
    moveElement(items, fanDragCurrent_, hit.index());
    fanDragCurrent_ = hit.index();
    host_.redrawFan(*section, items, fanDragCurrent_);
}

void DialDragEditor::styleFanDrag() {
    ShapeLayer* shape = host_.fanShape(fanDragCurrent_);
    if (!shape)
        return;
    const auto quiet = Transaction::withoutAnimation();
    if (fanDragRemoving_) {
        DialDragLook::applyRemoving(*shape, host_.isDark());
    } else {
        DialDragLook::clearDash(*shape);
        host_.highlightFanItem(fanDragCurrent_);
    }
    host_.requestRepaint();
}

void DialDragEditor::finishFanDrag() {
    const Index origin = fanDragOrigin_;
    const Index current = fanDragCurrent_;
    const bool removing = fanDragRemoving_;
    fanDragActive_ = false;
    fanDragRemoving_ = false;
    fanItemsOverride_.reset();

    const auto section = host_.state().submenuSection();
    // If the fan closed during the drag, nothing is changed.
    if (!section || *section >= Index(host_.sections().size()))
        return;
    const SectionKind kind = host_.sections()[std::size_t(*section)];
    std::optional<MenuDataSource::Toast> toast;
    // Removal uses the origin index, because the data source's order was never touched during the
    // drag.
    if (removing)
        toast = dataSource_.removeItem(kind, origin);
    else if (origin != current)
        dataSource_.moveItem(kind, origin, current);
    // The section announces its change and the fan follows; shown again here
    // too, so a section that kept its order drops the dragged one.
    host_.contentDidChange();
    if (toast)
        tell(toast->message, toast->undo);
}

void DialDragEditor::resetInteraction() {
    // Clearing the flags without finishFanDrag means the data source is never told, so the drag
    // has no effect.
    fanDragActive_ = false;
    fanDragRemoving_ = false;
    fanItemsOverride_.reset();
    pressFan_.reset();
    librarySwapTarget_.reset();
}

// Sections -------------------------------------------------------------------

void DialDragEditor::saveSections(const std::vector<SectionKind>& sections) {
    settings_.setCustomSections(sections);
}

std::function<void()> DialDragEditor::restoring(std::vector<SectionKind> sections) const {
    // The closure holds a pointer to the settings store and its own copy of the list, so the
    // settings store must outlive the undo.
    SettingsStore* settings = &settings_;
    return [settings, sections = std::move(sections)] { settings->setCustomSections(sections); };
}

void DialDragEditor::tell(const QString& message, std::function<void()> undo) {
    host_.arrangementEdited(message, std::move(undo));
}

void DialDragEditor::tap(std::optional<SectionKind> section) {
    host_.previewTapped(section);
}

// Library drags --------------------------------------------------------------

void DialDragEditor::updateLibraryDrag(std::optional<QPointF> point) {
    if (!point) {
        // No point means the drag left the dial, so the gap and the swap target are both cleared.
        setLibraryDropTarget(std::nullopt, std::nullopt);
        return;
    }
    // Any open fan is closed so the ring can show the drop target.
    if (host_.state().submenuSection())
        host_.send(MenuEvent::escape());
    // The current gap is passed in so the target is found against the layout already on screen.
    const auto ghost = host_.gap();
    const LibraryDropTarget target = RingSlots::libraryTarget(
        planePoint(*point), planePoint(host_.center()), host_.layout(), host_.scale(),
        Index(host_.sections().size()), ghost ? std::optional<Index>(*ghost) : std::nullopt);
    setLibraryDropTarget(target.swap ? std::optional<int>(int(*target.swap)) : std::nullopt,
                         target.ghost ? std::optional<int>(int(*target.ghost)) : std::nullopt);
}

void DialDragEditor::setLibraryDropTarget(std::optional<int> swap, std::optional<int> ghost) {
    const int count = int(host_.sections().size());
    // A full dial shows no gap: the ring never holds more than seven slots.
    if (ghost && (*ghost < 0 || !RingSlots::acceptsInsertion(count)))
        ghost.reset();
    // A gap past the end is clamped to an append: ghost 5 with three sections becomes 3.
    if (ghost)
        ghost = std::min(*ghost, count);
    if (ghost != host_.gap()) {
        // A new gap moves wedges to other slots, so the old swap target is forgotten before the
        // arrangement is shown again.
        librarySwapTarget_.reset();
        host_.showArrangement(host_.sections(), ghost);
    }
    // An unchanged swap target needs no restyle.
    if (swap == librarySwapTarget_)
        return;
    Transaction restyle;
    restyle.setDuration(dropTargetDuration);
    // DialSlots::slotOf maps a section index to its shown slot given the gap. The previously
    // targeted wedge gets back its normal or active look.
    if (const auto previous = DialSlots::slotOf(librarySwapTarget_, count, host_.gap()))
        host_.styleWedge(*previous, previous == host_.activeSlot());
    if (const auto next = DialSlots::slotOf(swap, count, host_.gap()))
        if (ShapeLayer* shape = host_.wedgeShape(*next))
            DialDragLook::applyTarget(*shape, host_.surface(), host_.accent(),
                                      DialDragLook::dropTargetLine);
    librarySwapTarget_ = swap;
    host_.requestRepaint();
}

bool DialDragEditor::dropLibrarySection(SectionKind section) {
    // The list from before the drop is kept for the undo.
    const std::vector<SectionKind> before = host_.sections();
    const auto ghost = host_.gap();
    const auto drop = ArrangementEdit::dropLibrarySection(
        before, section, ghost ? std::optional<Index>(*ghost) : std::nullopt,
        librarySwapTarget_ ? std::optional<Index>(*librarySwapTarget_) : std::nullopt);
    if (drop) {
        librarySwapTarget_.reset();
        host_.showArrangement(drop->sections, std::nullopt);
        saveSections(drop->sections);
        tell(drop->message, restoring(before));
    }
    // Runs whether or not the drop took, clearing the gap and the highlight either way.
    setLibraryDropTarget(std::nullopt, std::nullopt);
    return drop.has_value();
}

// Context menu ---------------------------------------------------------------

bool DialDragEditor::contextMenu(QPointF point, QPoint globalPoint) {
    const RadialHit hit = host_.hit(point);
    const auto& items = host_.currentFanItems();
    // Only a fan item inside the current fan items can have actions.
    if (hit.kind() != RadialHit::Kind::fanItem || hit.index() < 0 ||
        hit.index() >= Index(items.size()))
        return false;
    const auto& actions = items[std::size_t(hit.index())].menuActions;
    // Only one menu at a time: a request made while menu_ is still set is refused.
    if (actions.empty() || menu_)
        return false;

    QWidget& dial = host_.widget();
    auto* menu = new QMenu(&dial);
    // Each action is captured by value in its own handler. Using the menu as the context object
    // drops these connections along with it.
    for (const MenuAction& action : actions)
        QObject::connect(menu->addAction(action.title()), &QAction::triggered, menu,
                         [this, action] { host_.runMenuAction(action); });
    // The menu deletes itself once hidden. menu_ is a QPointer, so it goes null if the menu
    // disappears first.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu] {
        menuDidClose();
        menu->deleteLater();
    });
    menu_ = menu;
    contextMenuOpen_ = true;
    // A keyboard grab held for the dial (the overlay's panel holds one) would
    // keep every key from the menu: it is lent to the menu while it is up.
    if (QWidget* holder = QWidget::keyboardGrabber();
        holder && (holder == &dial || holder->isAncestorOf(&dial))) {
        lentKeyboard_ = holder;
        holder->releaseKeyboard();
    }
    // popup returns at once. The menu runs on the event loop, and menuDidClose runs from
    // aboutToHide.
    menu->popup(globalPoint);
    return true;
}

void DialDragEditor::menuDidClose() {
    contextMenuOpen_ = false;
    menu_.clear();
    // A button still down means a press outside the menu closed it (a chosen
    // entry closes it on the release): that click only dismisses the menu.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        qApp->installEventFilter(new DismissingClickFilter(&host_.widget()));
    // A lent grab goes back to its holder only if the holder is still visible, and in that case
    // the window is not activated.
    if (lentKeyboard_) {
        QWidget* holder = lentKeyboard_;
        lentKeyboard_.clear();
        if (holder->isVisible())
            holder->grabKeyboard();
        return;
    }
    QWidget* window = host_.widget().window();
    // Otherwise the dial's window is activated again so focus comes back after the menu, unless it
    // shows without activation or accepts no focus.
    if (window->isVisible() && !window->testAttribute(Qt::WA_ShowWithoutActivating) &&
        !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        window->activateWindow();
}

} // namespace vellaro
