// What each window asks of the session's window manager, and what the window
// manager then offers: the console resizes but never minimises; the capture
// prompt, the picker, the setup assistant, the haptics wizard, the update
// window, the sheets and the colour picker are titled and closable only.

#include "features/apps/AppIcons.h"
#include "features/apps/AppsProvider.h"
#include "features/apps/AppsStore.h"
#include "features/apps/FakeAppServices.h"
#include "features/apps/InstalledAppsIndex.h"
#include "platform/apps/AppCatalog.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/icons/ThemeIcons.h"
#include "platform/time/QtScheduler.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Properties.h"
#include "support/FakeUpdateControls.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/apppicker/AddAppPickerTestAccess.h"
#include "windows/apppicker/AppPickerSheet.h"
#include "windows/capturename/CaptureNamePrompt.h"
#include "windows/capturename/CaptureNamePromptTestAccess.h"
#include "windows/capturename/CaptureNameView.h"
#include "windows/onboarding/HapticsSetupWindowController.h"
#include "windows/onboarding/OnboardingFixture.h"
#include "windows/onboarding/OnboardingWindowController.h"
#include "windows/settings/console/ConsoleWindowFixture.h"
#include "windows/settings/panel/ColorWell.h"
#include "windows/settings/panel/ColorWellTestAccess.h"
#include "windows/settings/panes/ClipboardExclusionsSheet.h"
#include "windows/updates/UpdateRootView.h"
#include "windows/updates/UpdateViewModel.h"
#include "windows/updates/UpdateWindowController.h"

#include <QDialog>
#include <QTest>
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
// ICCCM WM_NORMAL_HINTS flags: a minimum and a maximum size are given.
constexpr std::uint32_t sizeHintsMin = 16, sizeHintsMax = 32;

// The fixture opens its own X connection, apart from Qt's, and reads back off the program's
// windows what each one asked the window manager for and what the window manager then set. On X11,
// Qt's winId() is the X window id, so this second connection can query those windows directly.
struct WindowHintsSession : ::testing::Test, test::ConsoleWindowServices {
    test::XcbTestClient client;

    // Reads a property of any type as 32-bit cardinals. The atom for its name comes from the
    // client's atom table. An empty vector is how allowedActions tells that the property is not
    // yet set.
    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
        xcb_connection_t* c = client.connection();
        return propertyCardinals(propertyReply(
            c, askProperty(c, window, client.x11().atoms().atom(name), XCB_ATOM_ANY)));
    }
    // Asks the server for an atom's name so that offered actions can be compared as strings. A
    // failed request gives a null reply and an empty name. The caller frees xcb replies with
    // std::free, and freeing null does nothing.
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
        const auto id = static_cast<xcb_window_t>(window.winId());
        std::vector<std::uint32_t> atoms;
        // The window manager writes this list on its own schedule after the window is mapped, so
        // the loop polls for it. If waitUntil gives up, atoms stays empty and every contains check
        // in check() fails rather than hangs.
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
    // A dialog may leave the Motif functions to the window manager.
    enum class Kind { window, dialog };
    // `what` labels every failure through SCOPED_TRACE. `resizable` drives every expectation
    // below: the Motif maximise bit, whether the size hints pin the size, and the resize and
    // maximise actions offered. Each call closes the window at its end, so the next window shown
    // becomes the active one.
    void check(const char* what, QWidget& window, bool resizable, Kind kind = Kind::window) {
        SCOPED_TRACE(what);
        // Waiting until the window is visible and active means it is mapped and managed before its
        // properties are read. An ASSERT in this void helper returns only from check(), so the
        // test goes on to the next window.
        ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.isActiveWindow(); }));
        const auto id = static_cast<xcb_window_t>(window.winId());
        const std::vector<std::uint32_t> motif = property(id, "_MOTIF_WM_HINTS");
        // The first word of the Motif hints holds flags and the second holds functions. A window
        // must have written functions. A dialog is checked only when it did: an empty property, or
        // flags without the functions bit, skips this block.
        if (kind == Kind::window || (motif.size() >= 2 && (motif[0] & mwmHasFunctions))) {
            ASSERT_GE(motif.size(), 2u);
            ASSERT_TRUE(motif[0] & mwmHasFunctions);
            EXPECT_FALSE(motif[1] & mwmMinimize);
            // The maximise bit must match `resizable`: the console expects bit 16 set, and every
            // other window expects it clear.
            EXPECT_EQ(bool(motif[1] & mwmMaximize), resizable);
            EXPECT_TRUE(motif[1] & mwmClose);
        }
        // Qt adds the Motif resize function to any set it writes, so on X11
        // "not resizable" is a minimum size equal to the maximum.
        const std::vector<std::uint32_t> normal = property(id, "WM_NORMAL_HINTS");
        // Under ICCCM, word 0 of WM_NORMAL_HINTS is the flags word, words 1 to 4 are the old
        // position and size, words 5 and 6 are the minimum width and height, and words 7 and 8 are
        // the maximum. Nine words are therefore needed to read both bounds.
        ASSERT_GE(normal.size(), 9u);
        const bool bounded = (normal[0] & sizeHintsMin) && (normal[0] & sizeHintsMax);
        // A window counts as fixed only when both bound flags are set and the bounds match in both
        // dimensions. For example, a minimum of 400×300 with a maximum of 400×300 is fixed, while
        // a maximum of 400×301 is not.
        const bool fixed = bounded && normal[5] == normal[7] && normal[6] == normal[8];
        EXPECT_EQ(fixed, !resizable) << "minimum " << normal[5] << "×" << normal[6] << ", maximum "
                                     << normal[7] << "×" << normal[8];

        // The allowed actions are read last. They are the window manager's answer to the hints
        // checked above.
        const std::set<std::string> offered = allowedActions(window);
        EXPECT_TRUE(offered.contains("_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(offered.contains("_NET_WM_ACTION_MOVE"));
        // Resize and both maximise directions must be offered exactly when the window is
        // resizable. Minimise is deliberately left unchecked.
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_RESIZE"), resizable);
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"), resizable);
        EXPECT_EQ(offered.contains("_NET_WM_ACTION_MAXIMIZE_VERT"), resizable);
        // openbox keeps Minimise (and Fullscreen for normal windows) whatever
        // the Motif hints say; window managers that read them drop both.
        window.close();
    }
};

// The windows are shown one after another. Since check() closes each one before the next is shown,
// the wait for an active window always refers to the window just shown.
TEST_F(WindowHintsSession, EachWindowIsOfferedWhatItAllows) {
    SettingsWindowController console(controllerServices());
    console.show();
    // Of all the windows checked here, only the console is expected to be resizable.
    check("console", *console.window(), true);

    // The prompt gets a count callback that always returns 0 and a name callback that does
    // nothing. Its top-level widget is reached through inside(prompt).
    CaptureNamePrompt prompt(
        {settings, appearance, defaults}, [] { return qsizetype(0); }, [](const QString&) {});
    prompt.show();
    check("capture prompt", *inside(prompt).window(), false);

    test::FakeRunningApps running;
    test::FakeLauncher launcher;
    test::FakeDesktop desktop;
    const AppCatalog catalog(AppCatalog::Options{{folder.path()}, {}, {}});
    // The apps store file lives under the fixture's folder, and the installed-apps source returns
    // an empty list, so the picker opens with no installed apps.
    AppsProvider apps(
        std::make_unique<AppsStore>(folder.path() + "/apps.json", AppsStore::Defaults()),
        std::make_unique<InstalledAppsIndex>([] { return std::vector<InstalledApp>(); }),
        AppsProvider::Services{catalog, running, launcher, desktop, {}, {}, {}});
    ThemeIcons themes({{}, {}, {}, {}});
    AppIcons icons(themes);
    AddAppPickerController picker(apps, icons, {settings, appearance, defaults});
    picker.show();
    check("picker", *inside(picker).window(), false);

    test::FakeTrust onboardingTrust;
    test::FakeShell shell{onboardingTrust};
    OnboardingWindowController assistant(OnboardingRootView::Services{settings, defaults,
                                                                      notifications, scheduler,
                                                                      onboardingTrust, shell},
                                         {settings, appearance, defaults});
    assistant.show(false);
    check("setup assistant", *assistant.window(), false);

    MouseHapticsClient haptics(scheduler, QStringLiteral("127.0.0.1"), 9);
    HapticsSetupWindowController wizard(
        HapticsSetupView::Services{haptics,
                                   notifications,
                                   scheduler,
                                   desktop,
                                   QStringLiteral("logioptionsplus.desktop"),
                                   {folder.path()},
                                   folder.filePath("HapticWeb")},
        {settings, appearance, defaults});
    wizard.show();
    check("haptics setup", *wizard.window(), false);

    UpdateViewModel updateModel;
    test::FakeUpdateControls updateControls;
    UpdateWindowController update(updateModel, updateControls,
                                  QUrl(QStringLiteral("https://vellaro.example")), settings,
                                  appearance, scheduler);
    // Each phase builds the content again at its own height while shown.
    for (const auto& [phase, name] : {std::pair{UpdatePhase::checking, "checking"},
                                      {UpdatePhase::found, "found"},
                                      {UpdatePhase::error, "error"},
                                      {UpdatePhase::upToDate, "up to date"}}) {
        // The window is shown again on each pass because check() closed it on the previous one.
        // The wait for visibility comes first so that the phase change rebuilds the content while
        // the window is shown.
        update.show();
        ASSERT_TRUE(waitUntil([&] { return update.window()->isVisible(); }));
        // The version is set before the phase, so it is already present when the phase change
        // rebuilds the content.
        updateModel.setFoundVersion(QStringLiteral("2.0"));
        updateModel.setPhase(phase);
        // The temporary string lives until the end of this full expression, so its c_str() stays
        // valid for the whole check() call.
        check((std::string("update window, ") + name).c_str(), *update.window(), false);
    }

    // With a null parent, the sheet becomes a top-level window of its own. As a dialog, it may
    // leave the Motif functions unset.
    ClipboardExclusionsSheet exclusions(
        settings, [](const QString&) { return std::nullopt; }, {}, QPalette(), nullptr);
    exclusions.show();
    check("clipboard exclusions sheet", exclusions, false, Kind::dialog);

    // The plain owner widget parents both the add-apps sheet and the colour well. The sheet is not
    // kept from the call that shows it, so it is found afterwards as the owner's QDialog child;
    // findChild searches recursively.
    QWidget owner;
    owner.show();
    showAppPickerSheet(apps, icons, Pal::light(), &owner, {},
                       [](const std::vector<InstalledApp>&) {});
    ASSERT_TRUE(waitUntil([&] { return owner.findChild<QDialog*>() != nullptr; }));
    check("add apps sheet", *owner.findChild<QDialog*>(), false, Kind::dialog);

    ColorWell well(Pal::light(), Qt::red, &owner);
    well.show();
    // A click on the well is what opens its picker. The picker is expected to exist as soon as the
    // click has been delivered.
    QTest::mouseClick(&well, Qt::LeftButton);
    ASSERT_NE(inside(well).picker(), nullptr);
    check("colour picker", *inside(well).picker(), false, Kind::dialog);
}

} // namespace
} // namespace vellaro
