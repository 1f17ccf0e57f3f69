/*
 * Drives the dial's menu state: each event goes through send, which first lets a keeps-open fan
 * item run in place and otherwise steps MenuMachine, reacts to any change of state and then
 * carries out the effect. stateDidChange turns each change into Presenter calls: bloom, hover
 * highlight, and opening, swapping or closing the fan. A fan's items are cached in
 * currentFanItems_ when it opens, so later positions and execution index the list that was drawn.
 * The dwell and preview timers are held as optional ids and cancelled before replacement, on
 * reset, on hide and in the destructor.
 */
#include "features/dial/RadialBehavior.h"

#include "core/MenuMachine.h"
#include "features/dial/DialHaptics.h"
#include "features/dial/Logging.h"
#include "model/SettingsStore.h"

namespace vellaro {

RadialBehavior::RadialBehavior(bool previewMode, Presenter& presenter, Content& content,
                               const SettingsStore& settings, Scheduler& scheduler,
                               DialHaptics* haptics)
    : previewMode_(previewMode), presenter_(presenter), content_(content), settings_(settings),
      scheduler_(scheduler), haptics_(haptics) {}

RadialBehavior::~RadialBehavior() {
    cancel(dwellTask_);
    cancel(previewTask_);
}

// Cancelling an absent task does nothing; the id is cleared either way, so a repeated cancel is
// harmless.
void RadialBehavior::cancel(std::optional<Scheduler::TaskId>& task) {
    if (task)
        scheduler_.cancel(*task);
    task.reset();
}

void RadialBehavior::send(const MenuEvent& event) {
    if (runKeepsOpen(event))
        return;
    const MenuState old = state_;
    const auto [next, effect] = MenuMachine::transition(state_, event, content_.configuration());
    state_ = next;
    if (state_ != old) {
        // Counts only an arrival at a different section: moving within one fan does not count,
        // while a swap or a reopen after closing does.
        if (state_.submenuSection() && state_.submenuSection() != old.submenuSection())
            ++fanOpenings_;
        stateDidChange(old, state_);
        // The dwell belongs to the pointer: a section the arrows reached
        // waits for Return, so the next arrow moves on along the ring.
        if (event.kind() == MenuEvent::Kind::pointerMoved)
            restartDwell();
        else
            cancel(dwellTask_);
    }
    // The effect runs after the state and screen are updated, so the host's hooks see the new
    // state.
    switch (effect.kind()) {
    case MenuEffect::Kind::none:
        break;
    case MenuEffect::Kind::dismiss:
        if (onDismiss)
            onDismiss();
        break;
    case MenuEffect::Kind::execute:
        execute(effect.section(), effect.item());
        break;
    }
}

// A keeps-open item runs without stepping the machine; the dial stays as it is.
bool RadialBehavior::runKeepsOpen(const MenuEvent& event) {
    const auto section = state_.submenuSection();
    // On the ring there are no fan items, so every event goes to the machine.
    if (!section)
        return false;
    std::optional<Index> position;
    // A click on a fan item uses the clicked index, while a trigger release or Return uses the
    // hovered item; a missing or out-of-range position falls through to the machine.
    if (event.kind() == MenuEvent::Kind::primaryAction &&
        event.hit().kind() == RadialHit::Kind::fanItem)
        position = event.hit().index();
    else if (event.kind() == MenuEvent::Kind::triggerReleased ||
             event.kind() == MenuEvent::Kind::confirm)
        position = state_.submenuHover();
    if (!position || *position < 0 || *position >= Index(currentFanItems_.size()))
        return false;
    const MenuItem& item = currentFanItems_[std::size_t(*position)];
    if (!item.keepsOpen)
        return false;
    // A copy: an action that changes its own section replaces the fan's
    // items, and with them this function, while it runs.
    if (!previewMode_ && item.action) {
        const std::function<void()> action = item.action;
        action();
    }
    return true;
}

void RadialBehavior::execute(Index section, Index position) {
    // The item is copied before the hooks run, so whatever they do to currentFanItems_ cannot
    // change which action runs after them; a position off the list logs as gone and still reaches
    // the hooks.
    std::optional<MenuItem> item;
    if (position >= 0 && position < Index(currentFanItems_.size()))
        item = currentFanItems_[std::size_t(position)];
    qCInfo(lcRadial).noquote() << "Execute:" << (item ? item->label() : QStringLiteral("<gone>"));
    if (onExecute)
        onExecute(section, position);
    if (onDismiss)
        onDismiss();
    // The action runs last, after the host has been told to dismiss.
    if (!previewMode_ && item && item->action)
        item->action();
}

void RadialBehavior::runMenuAction(const MenuAction& action) {
    qCInfo(lcRadial).noquote() << "Menu action:" << action.title();
    // Only the live overlay closes first; in preview mode the dial stays as it is while the action
    // runs.
    if (!previewMode_ && state_.isOpen())
        send(MenuEvent::focusLost()); // closes without effect; the host hides and lets go
    action.run();
}

void RadialBehavior::stateDidChange(const MenuState& from, const MenuState& to) {
    // Bloom plays only on the step from closed to open, not on moves within an open dial.
    if (!from.isOpen() && to.isOpen())
        presenter_.bloom();

    // On the ring the highlight follows the hovered section, with a fan open it stays on the fan's
    // section, and closed clears it.
    std::optional<Index> target;
    if (to.kind() == MenuState::Kind::root)
        target = to.rootHover();
    else if (to.kind() == MenuState::Kind::submenu)
        target = to.submenuSection();
    hoverFeedback(target);

    if (const auto section = to.submenuSection()) {
        // The same section means only the hovered item moved; otherwise a fan opened from the ring
        // is revealed, and one replacing another section's fan is swapped in.
        if (from.submenuSection() == section)
            highlightFanItem(to.submenuHover());
        else
            openFan(*section,
                    from.submenuSection() ? Presenter::FanChange::swap
                                          : Presenter::FanChange::reveal,
                    to.submenuHover());
    } else if (from.submenuSection()) {
        // Leaving a fan for the ring or for closed drops the pending card, the fan and the core's
        // section.
        cancel(previewTask_);
        presenter_.closeFan();
        presenter_.setCore(std::nullopt);
    }
}

void RadialBehavior::openFan(Index section, Presenter::FanChange change,
                             std::optional<Index> hover) {
    // Read once per opening, so hits and execution use the list that was drawn until
    // contentDidChange replaces it.
    currentFanItems_ = content_.items(section);
    presenter_.showFan(section, currentFanItems_, change);
    highlightFanItem(hover);
    presenter_.setCore(section);
}

// Passes redraw so the fan keeps its offset; with no fan open there is nothing to rebuild.
void RadialBehavior::contentDidChange() {
    const auto section = state_.submenuSection();
    if (!section)
        return;
    currentFanItems_ = content_.items(*section);
    presenter_.showFan(*section, currentFanItems_, Presenter::FanChange::redraw);
    highlightFanItem(state_.submenuHover());
}

void RadialBehavior::restartDwell() {
    cancel(dwellTask_);
    const auto& settings = settings_.settings();
    // The dwell runs only while a ring section is hovered and the settings choose hover opening;
    // otherwise the fan waits for a click or key.
    if (!state_.rootHover() || settings.submenuOpen != SubmenuOpenMode::hover)
        return;
    // Clamped: a hand-edited settings file may hold any number here.
    const auto delay = std::chrono::milliseconds(std::int64_t(settings.clampedHoverDelayMS()));
    dwellTask_ = scheduler_.schedule(delay, [this] {
        // Cleared before sending, because the event may restart the dwell and store a new id that
        // must not be wiped.
        dwellTask_.reset();
        send(MenuEvent::hoverDwell());
    });
}

void RadialBehavior::hoverFeedback(std::optional<Index> target) {
    const std::optional<Index> previous = activeWedge_;
    // Equal targets return early, so repeated moves over one wedge give one tick and one restyle.
    if (target == previous)
        return;
    activeWedge_ = target;
    // Moving off every wedge gives no tick but still tells the presenter to clear the old
    // highlight.
    if (target && !previewMode_ && haptics_ && settings_.settings().hapticsEnabled) {
        // Linux has no system haptic performer; the plug-in tick is the feedback.
        haptics_->tickIfDue();
    }
    presenter_.hoverChanged(previous, target);
}

void RadialBehavior::highlightFanItem(std::optional<Index> item) {
    // Every highlight change restarts the timer, so the card shows only after the hover rests on
    // one item for previewDelay.
    schedulePreview(item);
    presenter_.highlightFanItem(item);
}

void RadialBehavior::schedulePreview(std::optional<Index> item) {
    cancel(previewTask_);
    // No highlight, an out-of-range index or an item without a preview hides the card at once.
    if (item && *item >= 0 && *item < Index(currentFanItems_.size()) &&
        currentFanItems_[std::size_t(*item)].preview) {
        const Index position = *item;
        previewTask_ = scheduler_.schedule(previewDelay, [this, position] {
            previewTask_.reset();
            // Rechecked when the timer fires, because the fan may have closed or shrunk during the
            // delay.
            if (state_.submenuSection() && position < Index(currentFanItems_.size()))
                presenter_.showPreview(position);
        });
        return;
    }
    presenter_.hidePreview();
}

void RadialBehavior::resetInteraction() {
    // A closed dial stays closed; only an open one drops back to the bare ring.
    if (state_.isOpen())
        state_ = MenuState::root();
    activeWedge_.reset();
    currentFanItems_.clear();
    cancel(dwellTask_);
    cancel(previewTask_);
    presenter_.closeFan();
    presenter_.setCore(std::nullopt);
}

// Unlike resetInteraction, the fan and the state are left alone.
void RadialBehavior::panelDidHide() {
    cancel(dwellTask_);
    cancel(previewTask_);
    presenter_.hidePreview();
}

} // namespace vellaro
