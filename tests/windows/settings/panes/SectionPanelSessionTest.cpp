// The section panel in the real console under the session's window manager:
// a wedge clicked with XTest opens its section's panel, "›" saves the new
// order, "Edit…" maps the exclusions sheet as a transient window of the
// console that an XTest Return closes, and "Remove from dial" goes back to
// the dial-wide panel.

#include "SectionPaneFakes.h"
#include "windows/settings/console/ConsoleWindowFixture.h"
#include "windows/settings/panel/ContextPanelFixture.h"

#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "ui/VelChipButton.h"
#include "windows/settings/panes/ClipboardExclusionsSheet.h"
#include "windows/settings/panes/ClipboardPane.h"
#include "windows/settings/panes/ClipboardPaneTestAccess.h"
#include "windows/settings/panes/SectionPanel.h"
#include "windows/settings/panes/SectionPanelTestAccess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;
using test::xdotool;

// Runs the real settings window controller under the session's window manager. Only the clipboard
// section has a provider, a fake; every other kind gets none.
struct SectionPanelSession : ::testing::Test, test::ConsoleWindowServices {
    // Filled in when the data source asks for the clipboard provider; the data source owns it
    // through the returned unique_ptr.
    test::FakeClipboardSource* clipboard = nullptr;
    LoginItem loginItem{QStringLiteral("/opt/vellaro/vellaro"),
                        {folder.filePath(QStringLiteral("config")), {}}};
    MouseHapticsClient haptics{scheduler, QStringLiteral("127.0.0.1"), 1};
    test::FakeUpdateControls updates;
    std::unique_ptr<SettingsWindowController> controller;

    // dataSource is built before the controller, because the context panel services hand out
    // dataSource.get().
    SectionPanelSession() {
        dataSource = std::make_unique<MenuDataSource>(
            settings, trust, [this](SectionKind kind) -> std::unique_ptr<SectionProvider> {
                if (kind != SectionKind::clipboard)
                    return nullptr;
                clipboard = new test::FakeClipboardSource;
                return std::unique_ptr<SectionProvider>(clipboard);
            });
        SettingsWindowController::Services services = controllerServices();
        // Called by the controller when it builds the context panel. It shares the fixture's
        // settings, data source and fakes with the console.
        services.contextPanel = [this] {
            return ContextPanelHost::Services{settings, dataSource.get(), trust,     loginItem,
                                              haptics,  notifications,    scheduler, updates};
        };
        controller = std::make_unique<SettingsWindowController>(std::move(services));
    }
    // Destroys the controller and its windows while the services they refer to still exist.
    ~SectionPanelSession() override { controller.reset(); }

    ConsoleRootView& root() const { return *controller->root(); }
    SectionPanel& section() const { return root().findChild<ContextPanel*>()->sectionBody(); }
    // Waits for the kept saver to finish, then reads customSections straight from the settings
    // file. An unreadable file gives an empty list, and the wait failing does not stop the test.
    QStringList savedSections() const {
        EXPECT_TRUE(KeptSaverTestAccess::settled(settings)) << "the save answered";
        QFile file(settings.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList list;
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& v : saved.value(QLatin1String("customSections")).toArray())
            list << v.toString();
        return list;
    }
    // Moves the real pointer with xdotool and presses button 1, so the click passes through the X
    // server and the window manager rather than Qt's event queue.
    static void clickAt(QPoint global) {
        xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
        xdotool({"click", "1"});
    }
    // Clicks the chip once the rebuilt panel has laid it out.
    static void clickChip(const std::function<VelChipButton*()>& chip) {
        // Posted events are flushed on each poll so queued panel rebuilds take effect. The chip
        // must exist, be visible and have a width before its centre is mapped to screen
        // coordinates.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            return chip() && chip()->isVisible() && chip()->width() > 0;
        }));
        clickAt(chip()->mapToGlobal(chip()->chipRect().center().toPoint()));
    }
    // The X window this one is transient for, as the window manager reads it.
    static QString transientFor(const QWidget& window) {
        return test::runProgram(QStringLiteral("xprop"),
                                {"-id", QString::number(window.winId()), "WM_TRANSIENT_FOR"});
    }
};

TEST_F(SectionPanelSession, WedgeClickRotateSheetAndRemoveUnderTheWindowManager) {
    controller->show();
    ConsoleWindowFrame& window = *controller->window();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    RadialMenuView& dial = *root().preview().dial();
    const RadialLayout& l = dial.layout();
    const Point c{dial.center().x(), dial.center().y()};
    // Aims at the middle of the ring, at the angle of section index 4, which is the fifth wedge.
    // The expected caption is therefore "Position 5 of 6". That wedge is the clipboard section,
    // which the later steps rely on.
    const Point p = RadialLayout::point(l.sectionAngle(4), (l.ringInner + l.ringOuter) / 2, c);
    clickAt(dial.mapToGlobal(QPoint(qRound(p.x), qRound(p.y))));
    ASSERT_TRUE(waitUntil([&] {
        return inside(section()).caption() == QStringLiteral("Position 5 of 6 · clockwise from 12");
    }));

    // Rotating forward swaps the clipboard with its clockwise neighbour, so the clipboard ends up
    // last in the saved order.
    clickChip([&] { return inside(section()).rotateForwardChip(); });
    ASSERT_TRUE(waitUntil([&] {
        return savedSections() ==
               QStringList{"workspaces", "windows", "apps", "actions", "files", "clipboard"};
    }));

    // Builds a getter that looks up the clipboard pane afresh on each poll, since a rebuild can
    // replace the pane. It returns null while no pane exists.
    const auto pane = [&](auto chip) {
        return [&, chip]() -> VelChipButton* {
            ClipboardPane* p = section().clipboardPane();
            return p ? &chip(*p) : nullptr;
        };
    };
    clickChip(pane([](ClipboardPane& p) -> VelChipButton& { return p.editChip(); }));
    ASSERT_TRUE(waitUntil([&] {
        return section().exclusionsSheet() && section().exclusionsSheet()->isActiveWindow();
    })) << "sheet "
        << (section().exclusionsSheet() != nullptr);
    // Formatted in hex to match how xprop prints window IDs.
    const QString parentId = QString::number(window.winId(), 16);
    EXPECT_TRUE(transientFor(*section().exclusionsSheet()).contains(parentId))
        << transientFor(*section().exclusionsSheet()).toStdString() << " "
        << parentId.toStdString();
    // Return goes to the active window, which is the sheet, and closes it.
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return section().exclusionsSheet() == nullptr; }));

    clickChip(pane([](ClipboardPane& p) -> VelChipButton& { return inside(p).clearChip(); }));
    ASSERT_TRUE(waitUntil([&] { return clipboard->clears == 1; }));

    // Removing the section clears the selection, which brings back the dial-wide panel. The saved
    // list drops the clipboard and goes from 6 entries to 5.
    clickChip([&] { return inside(section()).removeChip(); });
    ASSERT_TRUE(waitUntil([&] { return !root().model().selection().has_value(); }));
    EXPECT_FALSE(savedSections().contains(QStringLiteral("clipboard")));
    EXPECT_EQ(savedSections().size(), 5);
}

} // namespace
} // namespace vellaro
