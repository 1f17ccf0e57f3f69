// The context panel in the real console under the session's window manager,
// clicked with XTest at points of its own widgets: window access reads as
// granted, "Launch at login" writes a valid autostart entry and removes it,
// and "Dark" saves the theme and turns the panel dark.

#include "ContextPanelFixture.h"
#include "windows/settings/console/ConsoleWindowFixture.h"

#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "ui/VelToggleRowTestAccess.h"
#include "windows/settings/panel/DialWidePanelTestAccess.h"

#include <QScrollArea>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Builds the console with a real X11 window-access check, a real login item and a haptics client,
// then drives it with the real pointer through xdotool, so events pass through the X server and
// the window manager rather than being posted to widgets.
struct ContextPanelSession : ::testing::Test, test::ConsoleWindowServices {
    X11WindowAccessTrust windowAccess{scheduler};
    // The login item is given the test folder's config directory, so the autostart entry it writes
    // and removes stays inside the test folder.
    LoginItem loginItem{QStringLiteral("/opt/vellaro/vellaro"),
                        {folder.filePath(QStringLiteral("config")), {}}};
    MouseHapticsClient haptics{scheduler, QStringLiteral("127.0.0.1"), 1};
    test::FakeUpdateControls updates;
    std::unique_ptr<SettingsWindowController> controller;

    void open() {
        controller = std::make_unique<SettingsWindowController>(controllerServices());
        // The panel's services are handed over as a factory over the fixture's own members; its
        // last callback always answers false.
        controller->setContextPanelServices([this] {
            return ContextPanelHost::Services{settings,
                                              dataSource.get(),
                                              windowAccess,
                                              loginItem,
                                              haptics,
                                              notifications,
                                              scheduler,
                                              updates,
                                              {},
                                              {},
                                              [] { return false; }};
        });
        controller->show();
        // Lets the show and the first layout run before the test reads activation or geometry.
        QCoreApplication::processEvents();
    }
    ContextPanel& panel() const {
        return *static_cast<ContextPanel*>(controller->root()->contextPanel());
    }
    DialWidePanel& wide() const { return panel().dialWide(); }

    // Scrolls `target` into view and clicks `point` of it with the real pointer.
    void clickAt(QWidget& target, QPointF point) {
        // Scrolling comes first because a target outside the viewport would map to a screen point
        // over some other widget; processing events applies the scroll before the point is mapped.
        panel().scrollArea().ensureWidgetVisible(&target);
        QCoreApplication::processEvents();
        // The point is in the target's own coordinates, but xdotool moves the pointer in screen
        // coordinates, so it is rounded and mapped to global.
        const QPoint global = target.mapToGlobal(point.toPoint());
        test::xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
        test::xdotool({"click", "1"});
    }
    void flip(VelToggleRow& row) {
        KitSwitch& control = inside(row).switchControl();
        // Switches are flipped by clicking the middle of their track.
        clickAt(control, control.trackRect().center());
    }
};

TEST_F(ContextPanelSession, AccessLoginItemAndDarkThemeWithTheRealPointer) {
    open();
    // Real clicks land on whatever window is under the pointer, so nothing is clicked until the
    // console is the active window.
    ASSERT_TRUE(waitUntil([&] { return controller->window()->isActiveWindow(); }));

    VelAdvanced& advanced = wide().advanced();
    clickAt(advanced, advanced.headerRect().center());
    ASSERT_TRUE(waitUntil([&] { return advanced.isOpen(); }));
    panel().scrollArea().ensureWidgetVisible(&inside(wide()).accessibility());
    EXPECT_TRUE(waitUntil([&] { return inside(inside(wide()).accessibility()).isGranted(); }));
    EXPECT_TRUE(inside(wide()).accessibility().isVisible());

    flip(inside(wide()).launchRow());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(loginItem.entryPath()); }));
    QProcess validate;
    // desktop-file-validate exits with 0 only for a valid desktop entry; its output is printed if
    // the check fails.
    validate.start(QStringLiteral("desktop-file-validate"), {loginItem.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().constData();
    EXPECT_TRUE(inside(wide()).launchRow().isOn());
    flip(inside(wide()).launchRow());
    // The second flip must remove the entry, and the switch must follow the file each time.
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(loginItem.entryPath()); }));
    EXPECT_FALSE(inside(wide()).launchRow().isOn());

    // The panel's own colour in the column's left margin, over the window.
    const auto columnColour = [&] {
        // Takes a fresh grab and samples x = 8 at half the panel's height, so each call reads the
        // panel as it is drawn at that moment.
        return panel().grab().toImage().pixelColor(8, panel().height() / 2);
    };
    // Above 180 lightness the column is light before the change; the check below 40 later shows it
    // turned dark.
    EXPECT_GT(columnColour().lightness(), 180);
    VelSeg& theme = inside(wide()).theme();
    clickAt(theme, theme.optionRect(theme.options().indexOf(QStringLiteral("Dark"))).center());
    // The "Dark" option is stored as ThemeChoice::eclipse, which the file records as "eclipse".
    ASSERT_TRUE(waitUntil([&] { return settings.settings().theme == ThemeChoice::eclipse; }));
    // The save must have settled before the file on disk is read, or it could still hold the old
    // theme.
    ASSERT_TRUE(KeptSaverTestAccess::settled(settings)) << "the save answered";
    QFile file(settings.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("theme").toString(),
              QStringLiteral("eclipse"));
    EXPECT_TRUE(panel().dialWide().pal() == Pal::dark());
    EXPECT_LT(columnColour().lightness(), 40);
}

} // namespace
} // namespace vellaro
