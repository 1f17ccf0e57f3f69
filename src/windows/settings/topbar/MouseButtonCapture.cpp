/*
 * Records one mouse button through two paths. start suspends the mouse trigger, installs an
 * application-wide event filter and starts the session-wide monitor. Monitor presses count only
 * when the cursor is over none of our top-level windows. Presses over our windows are swallowed by
 * eventFilter and reported at their release. report hands the press to the handler from the event
 * loop and lets only one report wait at a time. After stop, followFilter keeps the filter
 * installed until every taken press has had its release swallowed.
 */
#include "windows/settings/topbar/MouseButtonCapture.h"

#include "platform/input/ButtonMonitor.h"
#include "platform/input/MouseButtonTable.h"
#include "windows/settings/model/ConsoleTriggers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <optional>

namespace vellaro {

namespace {

// Qt numbers X buttons 8, 9, 10, ... as ExtraButton1, 2, 3, ...
constexpr int firstExtraBit = 3, firstExtraXButton = 8;

// Middle counts as X button 2. For a single extra-button bit, bit 3 maps to X button 8, bit 4 to
// 9, and so on. Left and right (bits 0 and 1), no button, or several bits give nullopt, so those
// buttons are never captured.
std::optional<int> cgButtonOf(Qt::MouseButton button) {
    const auto bits = static_cast<unsigned>(button);
    if (button == Qt::MiddleButton)
        return MouseButtonTable::cgButtonForXButton(2);
    if (bits == 0 || !std::has_single_bit(bits) || std::countr_zero(bits) < firstExtraBit)
        return std::nullopt;
    return MouseButtonTable::cgButtonForXButton(std::countr_zero(bits) - firstExtraBit +
                                                firstExtraXButton);
}

// Removes only the first match, so two taken presses of one button need two releases.
bool take(std::vector<Qt::MouseButton>& list, Qt::MouseButton button) {
    const auto it = std::ranges::find(list, button);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

MouseButtonCapture::MouseButtonCapture(ConsoleTriggers& triggers, ButtonMonitor& monitor,
                                       QObject* parent)
    : QObject(parent), triggers_(triggers), monitor_(monitor) {}

// The pending releases are dropped first so that followFilter finds nothing to wait for and
// removes the filter, even in the middle of a click.
MouseButtonCapture::~MouseButtonCapture() {
    stop();
    releasesToTake_.clear();
    followFilter();
}

void MouseButtonCapture::start(Handler onButton) {
    // Any running recording ends first, which resumes the trigger, so every suspend is matched by
    // one resume.
    stop();
    running_ = true;
    onButton_ = std::move(onButton);
    triggers_.suspendMouseTrigger();
    followFilter();
    // Without the session-wide monitor, presses over our windows still count.
    monitor_.start([this](int cgButton) { heardElsewhere(cgButton); });
}

bool MouseButtonCapture::stop() {
    if (!running_)
        return false;
    running_ = false;
    reporting_ = false;
    recordedPress_.reset();
    onButton_ = nullptr;
    monitor_.stop();
    followFilter();
    return triggers_.resumeMouseTrigger();
}

void MouseButtonCapture::heardElsewhere(int cgButton) {
    // A press over our windows reaches them too, and is reported at its
    // release: the trigger coming back earlier would take the rest of that
    // click's events for its own.
    if (recordedPress_ || QGuiApplication::topLevelAt(QCursor::pos()))
        return;
    report(cgButton);
}

void MouseButtonCapture::report(int cgButton) {
    // A second press heard before the queued report has run is dropped, so the handler hears only
    // the first.
    if (!running_ || reporting_)
        return;
    // From the event loop, once the events read with this one went by.
    reporting_ = true;
    QTimer::singleShot(0, this, [this, cgButton] {
        reporting_ = false;
        // running_ is checked again: a stop between queueing and firing drops the report.
        if (const Handler handler = running_ ? onButton_ : nullptr)
            handler(cgButton);
    });
}

bool MouseButtonCapture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Swallowed only while that button's release is still awaited, so a double-click after the
    // last taken release passes on to widgets.
    case QEvent::MouseButtonDblClick:
        // Follows a press already taken.
        return cgButtonOf(static_cast<QMouseEvent*>(event)->button()) &&
               std::ranges::count(releasesToTake_, static_cast<QMouseEvent*>(event)->button()) > 0;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // Presses are taken only while recording, but releases below are taken as long as one is
        // awaited.
        if (!running_ || !cgButtonOf(button))
            return false;
        // Only the first press is recorded; later presses are still swallowed together with their
        // releases.
        if (!recordedPress_)
            recordedPress_ = button;
        releasesToTake_.push_back(button);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // A release with no taken press goes on to the widgets.
        if (!take(releasesToTake_, button))
            return false;
        if (recordedPress_ == button) {
            recordedPress_.reset();
            report(*cgButtonOf(button));
        }
        // Once recording has stopped and this was the last awaited release, the filter is removed
        // here.
        followFilter();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void MouseButtonCapture::followFilter() {
    const bool wanted = running_ || !releasesToTake_.empty();
    // Without an application object there is nothing to install the filter on or remove it from.
    if (wanted == filtering_ || !QCoreApplication::instance())
        return;
    filtering_ = wanted;
    if (wanted)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

} // namespace vellaro
