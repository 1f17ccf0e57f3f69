// What each window asks of the session's window manager, and what the window
// manager then offers: the console resizes but never minimises; the capture
// prompt, the picker, the setup assistant and the haptics wizard are titled
// and closable only.

#include "onboarding/HapticsSetupWindowController.h"
#include "onboarding/OnboardingFixture.h"
#include "onboarding/OnboardingWindowController.h"
#include "overlay/MouseHapticsClient.h"
#include "platform/apps/AppCatalog.h"
#include "providers/apps/AddAppPickerController.h"
#include "providers/apps/AppsProvider.h"
#include "providers/apps/AppsStore.h"
#include "providers/apps/FakeAppServices.h"
#include "providers/apps/InstalledAppsIndex.h"
#include "settings/console/ConsoleWindowFixture.h"
#include "support/WaitUntil.h"
#include "support/XcbAtom.h"
#include "support/XcbProperty.h"
#include "support/XcbTestClient.h"
#include "workspaces/CaptureNamePrompt.h"
#include "workspaces/CaptureNameView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace vellaro {
namespace {

using test::waitUntil;

// The Motif window manager hints' function bits.
constexpr std::uint32_t mwmHasFunctions = 1, mwmMinimize = 8, mwmMaximize = 16, mwmClose = 32;

// The XcbTestClient gives the fixture its own X connection for reading the properties set on the
// windows under test.
struct WindowHintsSession : ::testing::Test, test::ConsoleWindowServices {
    test::XcbTestClient client;

    // Interns the atom name on the same connection, then reads the property as 32-bit items.
    // allowedActions polls this until the result is non-empty.
    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
        return test::property32(client.connection(), window,
                                test::internAtom(client.connection(), name));
    }
    // A failed request gives a null reply and so an empty name. The reply is allocated by xcb and
    // released with free, which does nothing on null.
    std::string atomName(std::uint32_t atom) {
        xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(
            client.connection(), xcb_get_atom_name(client.connection(), atom), nullptr);
        std::string name = reply ? std::string(xcb_get_atom_name_name(reply),
                                               std::size_t(xcb_get_atom_name_name_length(reply)))
                                 : std::string();
        std::free(reply);
        return name;
    }
    // `_NET_WM_ALLOWED_ACTIONS` as xprop shows it, once the window manager set it.
    std::set<std::string> allowedActions(const QWidget& window) {
        // The wait's result is not checked here. On timeout the set comes back empty, and the
        // CLOSE and MOVE expectations in check fail instead.
        const auto id = static_cast<xcb_window_t>(window.winId());
        std::vector<std::uint32_t> atoms;
        waitUntil([&] {
            atoms = property(id, "_NET_WM_ALLOWED_ACTIONS");
            return !atoms.empty();
        });
        std::set<std::string> names;
        for (std::uint32_t atom : atoms)
            names.insert(atomName(atom));
        return names;
    }

    // Shows a window, then checks what it asked for and what it is offered.
    void check(const char* what, QWidget& window, bool resizable) {
        SCOPED_TRACE(what);
        // Properties are read only once the window is shown and active. If it never gets there,
        // the assertion stops this check.
        ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.isActiveWindow(); }));
        const std::vector<std::uint32_t> motif =
            property(static_cast<xcb_window_t>(window.winId()), "_MOTIF_WM_HINTS");
        // _MOTIF_WM_HINTS holds flags first and functions second; functions count only when the
        // has-functions bit is in the flags. A functions word of 48 has close (32) and maximise
        // (16) but not minimise (8), which passes for the resizable console.
        ASSERT_GE(motif.size(), 2u);
        ASSERT_TRUE(motif[0] & mwmHasFunctions);
        EXPECT_FALSE(motif[1] & mwmMinimize);
        EXPECT_EQ(bool(motif[1] & mwmMaximize), resizable);
        EXPECT_TRUE(motif[1] & mwmClose);

        const std::set<std::string> offered = allowedActions(window);
        EXPECT_TRUE(offered.contains("_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(offered.contains("_NET_WM_ACTION_MOVE"));
        // Resize and both maximise actions must all follow resizable. Close and move are required
        // for every window.
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_RESIZE"), resizable);
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"), resizable);
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_MAXIMIZE_VERT"), resizable);
        // openbox keeps Minimise (and Fullscreen for normal windows) whatever
        // the Motif hints say; window managers that read them drop both.
        window.close();
    }
};

// Shows the windows one after another. Each check closes its window before the next one is built.
TEST_F(WindowHintsSession, EachWindowIsOfferedWhatItAllows) {
    SettingsWindowController console(controllerServices());
    console.show();
    check("console", *console.window(), true);

    // The prompt gets a count function returning zero and a name callback that does nothing; only
    // its window is checked.
    CaptureNamePrompt prompt([] { return qsizetype(0); }, [](const QString&) {});
    prompt.show();
    check("capture prompt", *prompt.window(), false);

    test::FakeRunningApps running;
    test::FakeLauncher launcher;
    test::FakeDesktop desktop;
    // The catalog and apps.json point at the fixture's folder, and the installed-apps index
    // returns an empty list, so the picker opens on fakes.
    const AppCatalog catalog(AppCatalog::Options{{folder.path()}, {}, {}});
    AppsProvider apps(
        std::make_unique<AppsStore>(folder.path() + "/apps.json", AppsStore::Defaults()),
        std::make_unique<InstalledAppsIndex>([] { return std::vector<InstalledApp>(); }),
        AppsProvider::Services{catalog, running, launcher, desktop, {}, {}});
    AddAppPickerController picker(apps);
    picker.show();
    check("picker", *picker.window(), false);

    test::FakeTrust onboardingTrust;
    test::FakeShell shell{onboardingTrust};
    OnboardingWindowController assistant(
        OnboardingServices{settings, defaults, notifications, scheduler, onboardingTrust, shell},
        {settings, appearance, defaults});
    assistant.show(false);
    check("setup assistant", *assistant.window(), false);

    MouseHapticsClient haptics(scheduler, QStringLiteral("127.0.0.1"), 9);
    // The wizard is built from the haptics client, fixture services and paths inside the fixture's
    // folder; only its window hints are checked.
    HapticsSetupWindowController wizard(
        HapticsSetupServices{haptics,
                             notifications,
                             scheduler,
                             desktop,
                             QStringLiteral("logioptionsplus.desktop"),
                             {folder.path()},
                             folder.filePath("HapticWeb")},
        {settings, appearance, defaults});
    wizard.show();
    check("haptics setup", *wizard.window(), false);
}

} // namespace
} // namespace vellaro
