#include "app/harness/SpikeRunner.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/AppServices.h"
#include "app/shell/ConsoleWindowService.h"
#include "app/shell/HapticsNudgeAdapter.h"
#include "app/shell/InstanceSelection.h"
#include "app/shell/LaunchRequest.h"
#include "app/shell/Logging.h"
#include "app/shell/OnboardingSetupAssistant.h"
#include "app/shell/OnboardingShellServices.h"
#include "app/shell/ProcessEnd.h"
#include "app/shell/QuitSignals.h"
#include "app/shell/RadialDialView.h"
#include "app/shell/StatusAreaWatcher.h"
#include "app/shell/StatusItem.h"
#include "app/shell/UpdaterCenterService.h"
#include "app/shell/WaylandSessionNotice.h"
#include "app/shell/X11Display.h"
#include "platform/dbus/DesktopNotification.h"
#include "platform/dbus/SessionBus.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/LeftoverFiles.h"
#include "platform/updater/HostInfo.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "windows/onboarding/HapticsNudge.h"
#include "windows/onboarding/HapticsSetupWindowController.h"
#include "windows/onboarding/OnboardingWindowController.h"
#include "windows/updates/UpdaterCenter.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace vellaro;

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The whole run; every service it made is gone when it returns.
int run(int argc, char** argv) {
    const LaunchRequest request = LaunchRequest::fromArguments(argumentsOf(argc, argv));
    switch (request.mode) {
    case LaunchRequest::Mode::Help:
        std::fputs(qPrintable(LaunchRequest::usage()), stdout);
        return 0;
    case LaunchRequest::Mode::Version: {
        const HostInfo host = HostInfo::ofThisBuild();
        std::printf("Vellaro %s (build %s)\n", qPrintable(host.version),
                    qPrintable(host.buildVersion));
        return 0;
    }
    case LaunchRequest::Mode::Usage:
        std::fprintf(stderr, "vellaro: unknown option %s\n", qPrintable(request.badArgument));
        std::fputs(qPrintable(LaunchRequest::usage()), stderr);
        return 64; // EX_USAGE
    case LaunchRequest::Mode::SpikeCapture:
        return SpikeRunner().capture(request.harnessPath);
    case LaunchRequest::Mode::SpikeMatch:
        return SpikeRunner().match(request.harnessPath);
    case LaunchRequest::Mode::Application:
        break;
    }

    if (X11Display::neededButMissing()) {
        // Qt would abort with its own fatal error. In a Wayland session
        // without XWayland the person started it from a menu, most likely,
        // where nobody reads stderr: the desktop's notifications need only
        // the session bus.
        const QString wayland = WaylandSessionNotice::ofThisSession();
        if (!wayland.isEmpty()) {
            std::fprintf(stderr, "vellaro: %s\n", qPrintable(wayland));
            QCoreApplication noDisplay(argc, argv);
            DesktopNotification::postBeforeExit(QStringLiteral("Vellaro"), wayland);
            return 1;
        }
        std::fprintf(stderr,
                     "Vellaro needs an X11 display; DISPLAY is not set or cannot be opened\n");
        return 1;
    }

    // A second copy would fail every grab: it hands its request to the first.
    InstanceSelection instance;
    bool onlyCopy = false;
    switch (instance.claimOrHandOver(QString(), request.forwardedActions())) {
    case InstanceSelection::Outcome::handedOver:
        return 0;
    case InstanceSelection::Outcome::noAnswer:
        std::fprintf(stderr, "vellaro: %s\n", qPrintable(instance.errorString()));
        return 1;
    case InstanceSelection::Outcome::failed:
        if ((request.actions & LaunchRequest::quit) != 0)
            return 0;
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            std::fprintf(stderr, "vellaro: %s; starting without the one-copy check\n",
                         qPrintable(instance.errorString()));
        break;
    case InstanceSelection::Outcome::owner:
        if ((request.actions & LaunchRequest::quit) != 0) {
            std::fprintf(stderr, "vellaro: Vellaro is not running on this display\n");
            return 0;
        }
        onlyCopy = true;
        break;
    }
    // Leftovers of interrupted saves: only the copy that owns this display looks (each
    // temporary names its writer, and one whose writer still runs is left alone).
    if (onlyCopy)
        LeftoverFiles::remove();

    SessionBus::checkBeforeStart(std::chrono::milliseconds(SessionBus::answerTimeoutMs));

    // Debug lines stay off unless QT_LOGGING_RULES asks for them.
    QLoggingCategory::setFilterRules(QStringLiteral("vellaro.*.debug=false"));
    QApplication::setApplicationName(QStringLiteral("Vellaro"));
    QApplication::setOrganizationName(QStringLiteral("Vellaro"));
    QApplication::setDesktopFileName(QStringLiteral("org.vellaro.Vellaro"));
    // Qt would take its Wayland plug-in for a stray WAYLAND_DISPLAY; on a
    // plain X server every trigger needs Qt on X.
    std::vector<char*> qtArguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    static char xcbPlatform[] = "xcb";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && X11Display::isPlainXServer()) {
        qtArguments.push_back(platformOption);
        qtArguments.push_back(xcbPlatform);
    }
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication app(qtArgumentCount, qtArguments.data());
    QuitSignals quitSignals;
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own icon theme look-up (a message box's or a style's standard
    // icons) would search the data folders on the main thread, where a folder
    // on a stalled mount holds it: Qt looks only in its resources, and the
    // theme's icons come from platform/icons, off the main thread.
    QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
    QIcon::setFallbackSearchPaths({QStringLiteral(":/icons")});
    // The long-lived services, built here once and handed down; they go
    // before the application object does.
    AppServices services;
    QApplication::setApplicationVersion(services.updater().currentVersion());
    ConsoleWindowService settingsConsole(services);
    UpdaterCenterService updates(services.updater());
    OnboardingShellServices onboardingShell(services.accessibility(), services.hotKeys(),
                                            services.mouseTrigger(), services.settings(),
                                            settingsConsole);
    OnboardingWindowController onboarding(
        OnboardingRootView::Services{services.settings(), services.defaults(),
                                     services.notifications(), services.scheduler(),
                                     services.windowAccessTrust(), onboardingShell,
                                     &services.updater(), &services.loginItem()},
        services.frame());
    OnboardingSetupAssistant setupAssistant(onboarding);
    HapticsNudge nudge(HapticsNudge::Services{
        services.defaults(), services.settings(), services.scheduler(), services.haptics(),
        [] { return MouseHapticsClient::isMXMasterConnected(); },
        [] { return MouseHapticsClient::isPluginFolderPresent(); },
        [&settingsConsole] { settingsConsole.show(); }});
    HapticsNudgeAdapter hapticsNudge(nudge);
    HapticsSetupWindowController hapticsSetup(
        HapticsSetupView::Services{services.haptics(), services.notifications(),
                                   services.scheduler(), services.desktop()},
        services.frame());
    settingsConsole.setContextPanelServices([&services, &hapticsSetup] {
        ContextPanelHost::Services panel = ConsoleWindowService::contextPanelServices(services);
        panel.showHapticsSetup = [&hapticsSetup] { hapticsSetup.show(); };
        return panel;
    });

    AppDelegate delegate(
        AppDelegate::Services{
            services.settings(), [&services]() -> MenuDataSource& { return services.menu(); },
            services.appearance(), services.notifications(), services.hotKeys(),
            services.mouseTrigger(), services.scheduler(), settingsConsole, setupAssistant, updates,
            hapticsNudge,
            [&services](double scale, int side) -> std::unique_ptr<OverlayDialView> {
                return std::make_unique<RadialDialView>(scale, side, services.dial());
            },
            [&services] {
                return services.defaults().boolValue(QStringLiteral("vellaroOnboardingCompleted"));
            },
            [](const QString& text) { DesktopNotification::post(QStringLiteral("Vellaro"), text); },
            &WaylandSessionNotice::ofThisSession},
        request);
    StatusAreaWatcher statusArea;
    QTimer::singleShot(0, &delegate, [&delegate, &instance, &statusArea] {
        delegate.applicationDidFinishLaunching();
        QObject::connect(&statusArea, &StatusAreaWatcher::changed, delegate.statusItem(),
                         &StatusItem::statusAreaChanged);
        instance.listen([&delegate](std::uint32_t actions) { delegate.perform(actions); });
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    vellaro::endProcess(run(argc, argv));
}
