/*
 * Wires the services together after launch. applicationDidFinishLaunching makes the status item
 * and then the overlay, shows the haptics nudge, reads the unsupported-session reason, registers
 * both triggers, observes the settings, performs the launch actions and may open the setup
 * assistant. The trigger callbacks and the settings observer use overlay_, so they are set only
 * after the overlay exists. The destructor clears the callbacks and removes the observer before it
 * resets the overlay.
 */
#include "app/shell/AppDelegate.h"

#include "app/shell/HapticsNudgeService.h"
#include "app/shell/HintLine.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/Logging.h"
#include "app/shell/MouseTriggerCenter.h"
#include "app/shell/SettingsConsole.h"
#include "app/shell/SetupAssistant.h"
#include "app/shell/StatusItem.h"
#include "app/shell/UpdateService.h"
#include "model/EffectiveSections.h"
#include "model/HotKeyText.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "platform/session/Appearance.h"
#include "platform/session/Notifications.h"

#include <QCoreApplication>
#include <QCursor>
#include <QSystemTrayIcon>

namespace vellaro {

// refusedTriggers_ is given tellDesktop, so trigger refusals reach both the log and the desktop.
AppDelegate::AppDelegate(Services services, LaunchRequest request, QObject* parent)
    : QObject(parent), s_(std::move(services)), request_(std::move(request)),
      refusedTriggers_([this](const QString& text) { tellDesktop(text); }) {}

AppDelegate::~AppDelegate() {
    // The trigger centers are held by reference and may outlive this object, so callbacks that
    // capture this and use overlay_ are cleared first.
    s_.hotKeys.onHotKeyDown = nullptr;
    s_.hotKeys.onHotKeyUp = nullptr;
    s_.mouseTrigger.onTriggerDown = nullptr;
    s_.mouseTrigger.onTriggerUp = nullptr;
    s_.mouseTrigger.onRefused = nullptr;
    if (settingsObserver_ != 0)
        s_.settings.removeObserver(settingsObserver_);
    overlay_.reset();
}

OverlayController::DialSettings AppDelegate::dialSettings(const SettingsStore& store) {
    const VellaroSettings& settings = store.settings();
    return {scaleFactor(settings.scale), effectiveSections(settings),
            settings.clampedGestureHoldMS()};
}

QString AppDelegate::hintText() const {
    // An unsupported session outranks any trigger state in the hint.
    if (!unsupportedSession_.isEmpty())
        return HintLine::unsupportedSession();
    const VellaroSettings& settings = s_.settings.settings();
    const int button = settings.clampedMouseTriggerButton();
    HintLine::Button state = HintLine::Button::unheld;
    // The button "works" only when the trigger is armed on the configured button; armed on button
    // 4 while the settings name button 5, it falls through to taken or unheld.
    if (s_.mouseTrigger.isArmed() && s_.mouseTrigger.activeButton() == button)
        state = HintLine::Button::works;
    else if (s_.mouseTrigger.isTaken())
        state = HintLine::Button::taken;
    return HintLine::text(button, state, settings.hotKeyCode, settings.hotKeyModifiers,
                          s_.hotKeys.statusOf(settings.hotKeyCode, settings.hotKeyModifiers));
}

void AppDelegate::tellDesktop(const QString& text) {
    // Also where no notification server runs: the terminal or the journal.
    qCWarning(appLog).noquote() << text;
    if (s_.notifyDesktop)
        s_.notifyDesktop(text);
}

void AppDelegate::openAtPointer() {
    if (overlay_)
        overlay_->show(QCursor::pos());
}

void AppDelegate::perform(std::uint32_t actions) {
    // Quit wins: any other bits sent with it are ignored.
    if ((actions & LaunchRequest::quit) != 0) {
        qCInfo(appLog) << "Asked to quit";
        QCoreApplication::quit();
        return;
    }
    if ((actions & LaunchRequest::openSettings) != 0) {
        qCInfo(appLog) << "Asked for the settings console";
        s_.settingsConsole.show();
    }
    if ((actions & LaunchRequest::setup) != 0) {
        qCInfo(appLog) << "Asked for the setup assistant";
        s_.setupAssistant.show(true);
    }
    if ((actions & LaunchRequest::checkForUpdates) != 0) {
        qCInfo(appLog) << "Asked to check for updates";
        s_.updates.checkForUpdates();
    }
}

void AppDelegate::registerTriggers() {
    s_.hotKeys.onHotKeyDown = [this] { overlay_->triggerDown(s_.hotKeys.eventTime()); };
    s_.hotKeys.onHotKeyUp = [this] { overlay_->triggerUp(s_.hotKeys.eventTime()); };
    const VellaroSettings& settings = s_.settings.settings();
    // In a Wayland session every trigger fails: its notice says why, alone.
    const bool tell = unsupportedSession_.isEmpty();
    std::optional<RefusedTriggerNotice::HotKeyRefusal> refusedKey;
    // A nonzero status from registerHotKey means the shortcut was refused; the status is kept for
    // the notice.
    if (const std::int32_t status =
            s_.hotKeys.registerHotKey(settings.hotKeyCode, settings.hotKeyModifiers);
        status != 0 && tell) {
        refusedKey = RefusedTriggerNotice::HotKeyRefusal{
            HotKeyText::shortcutText(settings.hotKeyCode, settings.hotKeyModifiers), status};
    }

    s_.mouseTrigger.onTriggerDown = [this] { overlay_->triggerDown(s_.mouseTrigger.eventTime()); };
    s_.mouseTrigger.onTriggerUp = [this] { overlay_->triggerUp(s_.mouseTrigger.eventTime()); };
    // Both refusals of the start go in one notification; a button refused
    // later (a window manager granting access late) is told then.
    std::optional<int> refusedButton;
    // For the duration of apply, refusals are caught in a local by reference; the callback is
    // cleared right after, before that local goes out of scope.
    s_.mouseTrigger.onRefused = [&refusedButton](int button) { refusedButton = button; };
    s_.mouseTrigger.apply();
    s_.mouseTrigger.onRefused = nullptr;
    if (!tell)
        return;
    // Once both were tried: the line names only what works.
    if (refusedKey || refusedButton)
        qCWarning(appLog).noquote() << hintText();
    // From now on, each refused button is told alone, with no hot key.
    s_.mouseTrigger.onRefused = [this](int button) { refusedTriggers_.tell(std::nullopt, button); };
    // The launch's hot key refusal and button refusal go out together in one notice.
    refusedTriggers_.tell(refusedKey, refusedButton);
}

void AppDelegate::applicationDidFinishLaunching() {
    // No application menu: Qt's text fields bring their own edit bindings.
    statusItem_ = std::make_unique<StatusItem>(StatusItem::Services{
        s_.scheduler, s_.settingsConsole, s_.setupAssistant, s_.updates,
        [this] { openAtPointer(); }, [this] { return hintText(); },
        [this] { return s_.appearance.reduceMotion(); }, [this] { return s_.appearance.isDark(); },
        &QSystemTrayIcon::isSystemTrayAvailable});

    // The data source is made here, after the status item, by the function in the services.
    MenuDataSource& dataSource = s_.dataSource();
    overlay_ = std::make_unique<OverlayController>(OverlayController::Services{
        s_.scheduler, s_.setupAssistant, [this] { return dialSettings(s_.settings); }, s_.makeView,
        [&dataSource] { dataSource.refresh(); },
        [this](const QString& name) { s_.notifications.post(name); },
        [this] {
            const VellaroSettings& settings = s_.settings.settings();
            // Registers the hot key again from the current settings; the status it returns is not
            // used.
            s_.hotKeys.registerHotKey(settings.hotKeyCode, settings.hotKeyModifiers);
        },
        [] { return QPointF(QCursor::pos()); }, &OverlayController::systemScreens});

    s_.hapticsNudge.showIfNeeded();

    // With no function given, the reason is empty and the session counts as supported.
    unsupportedSession_ = s_.unsupportedSession ? s_.unsupportedSession() : QString();
    if (!unsupportedSession_.isEmpty())
        tellDesktop(unsupportedSession_);
    registerTriggers();

    // On a settings change the overlay updates first and then the mouse trigger is applied again;
    // the hot key is not registered again here.
    settingsObserver_ = s_.settings.addObserver([this] {
        overlay_->settingsDidChange();
        s_.mouseTrigger.apply();
    });

    perform(request_.actions);
    // If the launch already asked for setup, perform has shown it, so it is not shown a second
    // time.
    if ((request_.actions & LaunchRequest::setup) == 0 && !s_.onboardingCompleted())
        s_.setupAssistant.show(false);

    qCInfo(appLog) << "Vellaro ready";
}

} // namespace vellaro
