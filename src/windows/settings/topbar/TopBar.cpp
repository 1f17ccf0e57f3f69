/*
 * Builds the bar's row and wires each chip to its recorder. follow redraws both chips from the
 * settings on every change and after each recorder switch. The hot-key recorder suspends the
 * current hot key and installs an application filter that takes the console's key events. It holds
 * the keyboard while the console is active, and on a key press it registers the combination
 * through HotKeyCapture before storing it. The mouse recorder hands over to MouseButtonCapture and
 * stores the button it reports. setRecording and setMouseRecording keep the filter, the keyboard
 * grab and the chips in step with the two flags.
 */
#include "windows/settings/topbar/TopBar.h"

#include "model/HotKeyText.h"
#include "model/KeyStroke.h"
#include "model/MouseButtonText.h"
#include "model/SettingsStore.h"
#include "platform/input/MacKeyCodes.h"
#include "platform/input/RecorderKeyboard.h"
#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"
#include "ui/WaypointMark.h"
#include "windows/settings/model/ConsoleModel.h"
#include "windows/settings/model/ConsoleTriggers.h"
#include "windows/settings/topbar/HotKeyCapture.h"
#include "windows/settings/topbar/MouseButtonCapture.h"
#include "windows/settings/topbar/TopBarText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>
#include <algorithm>

namespace vellaro {

namespace {

// The window manager draws the title bar, so the bar needs only a small
// inset above.
constexpr int sideInset = 18, topInset = 10, bottomInset = 10;

// The spacing is absolute, in points, which gives the spaced capitals of the name and the
// captions.
QFont spaced(double points, QFont::Weight weight, double spacing) {
    QFont font = KitPaint::font(points, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// The characters of a key's first column: Latin-1 and Unicode keysyms.
QString baseCharacters(std::optional<std::uint32_t> keysym) {
    // No keysym, or one outside the handled ranges, gives an empty string, and that becomes the
    // stored stroke's characters.
    if (!keysym)
        return QString();
    if (*keysym >= 0x20 && *keysym <= 0x7e)
        return QString(QChar(static_cast<char16_t>(*keysym)));
    if (*keysym >= 0xa0 && *keysym <= 0xff)
        return QString(QChar(static_cast<char16_t>(*keysym)));
    // Keysyms whose top byte is 0x01 carry a Unicode code point in their low 24 bits.
    if ((*keysym & 0xff000000) == 0x01000000) {
        const char32_t codePoint = *keysym & 0x00ffffff;
        return QString::fromUcs4(&codePoint, 1);
    }
    return QString();
}

} // namespace

// The capture is a child of the bar, so Qt deletes it with the bar; the destructor stops it first.
TopBar::TopBar(const Pal& pal, ConsoleModel& model, const Services& services, QWidget* parent)
    : KitWidget(pal, parent), model_(model), services_(services),
      mouseCapture_(new MouseButtonCapture(services.triggers, services.buttons, this)),
      warning_(new TopBarText(pal, KitPaint::font(10.5), QColor(255, 149, 0), this)),
      mouseChip_(new VelChipButton(pal, {.mono = true}, this)),
      hotKeyChip_(new VelChipButton(pal, {.mono = true}, this)),
      prompt_(new TopBarText(pal, KitPaint::font(10), &Pal::muted, this)),
      mouseMenu_(new QMenu(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, topInset, sideInset, bottomInset);
    row->setSpacing(10);

    auto* mark = new WaypointMark(pal, 1.8, this);
    mark->setFixedSize(20, 20);
    auto* name = new TopBarText(pal, spaced(11, QFont::DemiBold, 3.4), &Pal::ink, this);
    name->setText(QStringLiteral("VELLARO"));
    auto* mouseCaption = new TopBarText(pal, spaced(9.5, QFont::Bold, 1.7), &Pal::muted, this);
    mouseCaption->setText(QStringLiteral("MOUSE"));
    auto* hotKeyCaption = new TopBarText(pal, spaced(9.5, QFont::Bold, 1.7), &Pal::muted, this);
    hotKeyCaption->setText(QStringLiteral("HOTKEY"));
    prompt_->setText(QStringLiteral("press the new shortcut"));
    // Its room is kept while it is hidden, so nothing moves when it shows.
    QSizePolicy promptPolicy = prompt_->sizePolicy();
    promptPolicy.setRetainSizeWhenHidden(true);
    prompt_->setSizePolicy(promptPolicy);
    warning_->setWraps(true);

    row->addWidget(mark);
    row->addWidget(name);
    row->addWidget(warning_);
    row->addStretch(1);
    row->addWidget(mouseCaption);
    row->addWidget(mouseChip_);
    row->addSpacing(6);
    row->addWidget(hotKeyCaption);
    row->addWidget(hotKeyChip_);
    row->addWidget(prompt_);

    mouseChip_->setToolTip(
        QStringLiteral("Click, then press a mouse button — middle or side buttons work best"));
    hotKeyChip_->setToolTip(QStringLiteral("Click, then press the new shortcut"));
    mouseMenu_->addAction(QStringLiteral("Remove Mouse Trigger"), this,
                          &TopBar::removeMouseTrigger);
    mouseChip_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only when mouseMenu returns one, so a right-click does nothing without a
    // trigger.
    connect(mouseChip_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = mouseMenu())
            menu->popup(mouseChip_->mapToGlobal(at));
    });
    connect(mouseChip_, &VelChipButton::clicked, this, &TopBar::toggleMouseRecording);
    connect(hotKeyChip_, &VelChipButton::clicked, this, &TopBar::toggleHotKeyRecording);
    connect(&model_, &ConsoleModel::settingsChanged, this, &TopBar::follow);
    // The dial takes the keyboard while it shows; ours is gone after it hid.
    overlayHidden_ =
        services_.notifications.observe(QStringLiteral("vellaroOverlayDidHide"), this,
                                        [this](QObject*) { followKeyboardGrab(true); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Draws the chips once, since settingsChanged fires only on later changes.
    follow();
}

TopBar::~TopBar() {
    // Resumes the suspended hot key and drops the filter and grab; the capture's stop does nothing
    // when it is not recording.
    if (recording_)
        setRecording(false);
    mouseCapture_->stop();
}

QMenu* TopBar::mouseMenu() const {
    // Any value below 2 counts as no trigger, the same test that gives the "None" label in follow.
    return model_.settings().mouseTriggerButton >= 2 ? mouseMenu_ : nullptr;
}

void TopBar::removeMouseTrigger() {
    services_.store.removeMouseTrigger();
}

void TopBar::toggleHotKeyRecording() {
    setRecording(!recording_);
    setMessage(std::nullopt);
}

void TopBar::toggleMouseRecording() {
    // Cleared before starting, so a warning from an earlier attempt does not stay up during the
    // recording.
    setMessage(std::nullopt);
    setMouseRecording(!mouseRecording_);
}

void TopBar::setMouseRecording(bool on) {
    // The guard keeps start and stop from running twice for one switch.
    if (on == mouseRecording_)
        return;
    mouseRecording_ = on;
    if (on)
        mouseCapture_->start([this](int cgButton) { mouseCaptured(cgButton); });
    else
        mouseCapture_->stop();
    followKeyFilter();
    follow();
}

void TopBar::mouseCaptured(int cgButton) {
    // The button is stored before the checks, so it is kept even when one of the warnings below
    // shows.
    services_.store.setMouseTriggerButton(cgButton);
    const bool taken = mouseCapture_->stop();
    // Set directly because the capture was already stopped just above.
    mouseRecording_ = false;
    followKeyFilter();
    // The checks run in order and only the first that holds shows its warning: missing window
    // access, then a button another program holds, then the middle button.
    if (!services_.triggers.isWindowAccessTrusted())
        setMessage(QStringLiteral("The mouse trigger needs Window access to work"));
    else if (taken)
        setMessage(QStringLiteral("That button is already used by another app"));
    else if (cgButton == 2)
        setMessage(QStringLiteral("Middle click also pastes; Vellaro now takes it"));
    follow();
}

void TopBar::setRecording(bool on) {
    // The guard keeps each suspendHotKey matched by one resumeHotKey.
    if (on == recording_)
        return;
    recording_ = on;
    if (on)
        services_.triggers.suspendHotKey();
    else
        services_.triggers.resumeHotKey();
    followKeyFilter();
    followKeyboardGrab();
    follow();
}

// Keys reach the bar before any view while a recorder listens: the hot-key
// recorder takes them all, and Escape ends either recorder rather than
// closing the console.
void TopBar::followKeyFilter() {
    const bool wanted = recording_ || mouseRecording_;
    if (wanted == keyFilterInstalled_)
        return;
    keyFilterInstalled_ = wanted;
    if (wanted)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

void TopBar::stopRecorders() {
    setRecording(false);
    setMouseRecording(false);
    setMessage(std::nullopt);
}

void TopBar::followKeyboardGrab(bool retake) {
    QWidget* console = window();
    // The keyboard is held only while recording and the console is visible and active; activation
    // changes and hiding call this again.
    const bool wanted = recording_ && console->isVisible() && console->isActiveWindow();
    // retake grabs again even when already held, after the dial's overlay had the keyboard.
    if (wanted && (retake || !keyboardHeld_)) {
        // keyboardHeld_ keeps the grab's result, so a failed grab is tried again on the next call.
        keyboardHeld_ = services_.keyboard.grab(static_cast<std::uint32_t>(console->winId()));
    } else if (!wanted && keyboardHeld_) {
        services_.keyboard.release();
        keyboardHeld_ = false;
    }
}

// Widgets match by their top-level window and windows by the console's handle; any other object
// never counts.
bool TopBar::isConsoleEvent(QObject* watched) const {
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == window();
    if (auto* surface = qobject_cast<QWindow*>(watched))
        return surface == window()->windowHandle();
    return false;
}

bool TopBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only key events and shortcut overrides aimed at the console are handled while a recorder
    // runs; everything else goes to the base filter.
    if ((!recording_ && !mouseRecording_) ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::ShortcutOverride) ||
        !isConsoleEvent(watched))
        return KitWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!recording_) {
        // The mouse recorder leaves the keyboard to the console but Escape.
        if (!isCancelKey(key))
            return KitWidget::eventFilter(watched, event);
        // Press and release of Escape are both swallowed, but only the press stops the recorder,
        // so the release never reaches the console.
        if (type == QEvent::KeyPress)
            stopRecorders();
        event->accept();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as an ordinary key press: the console's shortcuts (Ctrl+Z
        // undoes) never see it while recording.
        event->accept();
        return true;
    }
    // Releases and auto-repeats are swallowed without recording anything.
    if (type == QEvent::KeyPress && !key.isAutoRepeat())
        capture(key);
    // While the hot-key recorder runs, every key event aimed at the console is swallowed.
    return true;
}

// Escape alone, or with Shift: never a hot key, since one needs Ctrl, Alt or
// Super.
bool TopBar::isCancelKey(const QKeyEvent& key) {
    // Shift does not count as a required modifier, so Escape with Shift still cancels.
    const std::uint32_t modifiers =
        MacKeyCodes::carbonModifiersForX(static_cast<std::uint16_t>(key.nativeModifiers()));
    return key.key() == Qt::Key_Escape && !HotKeyText::hasRequiredModifier(modifiers);
}

void TopBar::capture(const QKeyEvent& key) {
    // Modifiers alone record nothing; they wait for their key.
    if (isModifierKey(key.key()))
        return;
    if (isCancelKey(key)) {
        stopRecorders();
        return;
    }
    // The keysym is found from the native scan code. A key without a keysym or without a key code
    // reaches decide as nullopt and is refused as an invalid key, unless the modifier check
    // refuses it first.
    const std::optional<std::uint32_t> keysym = services_.keyboard.baseKeysym(key.nativeScanCode());
    const std::optional<std::uint32_t> keyCode =
        keysym ? MacKeyCodes::keyCodeForKeysym(*keysym) : std::nullopt;
    const std::uint32_t modifiers =
        MacKeyCodes::carbonModifiersForX(static_cast<std::uint16_t>(key.nativeModifiers()));
    const HotKeyCapture::Outcome outcome =
        HotKeyCapture::decide(keyCode, modifiers, [this](std::uint32_t code, std::uint32_t mask) {
            return services_.triggers.registerHotKey(code, mask);
        });
    // A refused key leaves recording on, so the user can try another combination.
    if (!outcome.registered) {
        setMessage(outcome.message);
        return;
    }
    // keyCode holds a value here, because decide registers only when it has one.
    services_.store.setHotKey(KeyStroke{*keyCode, modifiers, baseCharacters(keysym)});
    setRecording(false);
    setMessage(std::nullopt);
}

bool TopBar::event(QEvent* event) {
    // Activation and deactivation decide whether the keyboard is held.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        followKeyboardGrab();
    return KitWidget::event(event);
}

void TopBar::hideEvent(QHideEvent* event) {
    // However the console goes (its close button, Escape, the window
    // manager), both recorders end with it: a hot-key recording left behind
    // would keep the dial's own key suspended with no window to end it.
    setRecording(false);
    setMouseRecording(false);
    // Also runs when recording was already off, so no grab outlives the hidden window.
    followKeyboardGrab();
    KitWidget::hideEvent(event);
}

void TopBar::setMessage(std::optional<QString> message) {
    message_ = std::move(message);
    // nullopt empties the warning line.
    warning_->setText(message_.value_or(QString()));
}

namespace {

// After the name of a trigger another program holds (X does not say which).
QString takenMark(bool taken) {
    return taken ? QStringLiteral(" · taken") : QString();
}

// A chip as wide as the wider of its two labels, so that it stays where it
// is when its recorder starts: a second click there stops it again.
void showChip(VelChipButton& chip, bool recording, const QString& recordingLabel,
              const QString& label) {
    // Both labels are measured with the active look, and the wider one sets the minimum width.
    VelChipButton::Look look = chip.look();
    look.active = recording;
    look.label = recordingLabel;
    int width = VelChipButton::sizeFor(look).width();
    look.label = label;
    width = std::max(width, VelChipButton::sizeFor(look).width());
    // Otherwise the look keeps the idle label set just above.
    if (recording)
        look.label = recordingLabel;
    chip.setMinimumWidth(width);
    chip.setLook(look);
}
} // namespace

void TopBar::follow() {
    const VellaroSettings& settings = model_.settings();
    // Values below 2 show "None"; any other button shows its name, plus the taken mark when the
    // trigger's button is held by another program.
    showChip(*mouseChip_, mouseRecording_, QStringLiteral("Press a button…"),
             settings.mouseTriggerButton < 2
                 ? QStringLiteral("None")
                 : MouseButtonText::buttonName(settings.mouseTriggerButton) +
                       takenMark(services_.triggers.mouseTriggerIsTaken()));
    showChip(*hotKeyChip_, recording_, QStringLiteral("Press keys…"),
             HotKeyText::shortcutText(settings.hotKeyCode, settings.hotKeyModifiers) +
                 takenMark(services_.triggers.hotKeyIsTaken(settings.hotKeyCode,
                                                            settings.hotKeyModifiers)));
    // The prompt keeps its room while hidden, so the row does not shift.
    prompt_->setVisible(recording_);
}

} // namespace vellaro
