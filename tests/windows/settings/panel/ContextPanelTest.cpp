/*
 * Checks the context panel's wide view against fakes from ContextPanelFixture: a host that records
 * tile appends, drags and drops, a trust object that counts how often window access is asked, a
 * scheduler advanced by hand, fake update controls and a settings store whose saves are counted
 * and written to a file. Each test sets any fixture flags it needs, such as hapticsHardware or the
 * update switches, and then calls open() before touching the panel. Widgets are driven with
 * synthetic mouse and focus events. Results are read from the saved file, the host's records and
 * grabbed pixels.
 */
#include "ContextPanelFixture.h"
#include "platform/haptics/LoopbackTrust.h"
#include "support/ChangedPixels.h"
#include "support/LogicalPixels.h"
#include "support/TlsTestServers.h"
#include "ui/VelAdvancedTestAccess.h"
#include "ui/VelSegTestAccess.h"
#include "windows/settings/panel/DialWidePanelTestAccess.h"
#include "windows/settings/panel/HapticsStatusRowTestAccess.h"
#include "windows/settings/panel/UpdatesGroupTestAccess.h"

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace vellaro;

namespace {

struct ContextPanelTest : ::testing::Test, test::ContextPanelFixture {};

} // namespace

TEST_F(ContextPanelTest, SegmentsLandInTheSettingsFile) {
    open();
    // Each row names a segment, the option label to click, the JSON key and the stored value;
    // labels and stored values can differ, as "Dark" is stored as "eclipse".
    const struct {
        VelSeg& seg;
        const char* option;
        const char* key;
        const char* stored;
    } cases[] = {
        {inside(wide()).material(), "Matte", "material", "matte"},
        {inside(wide()).theme(), "Dark", "theme", "eclipse"},
        {inside(wide()).theme(), "Custom", "theme", "custom"},
        {inside(wide()).size(), "Large", "scale", "large"},
        {inside(wide()).submenus(), "Click", "submenuOpen", "click"},
    };
    wide().advanced().setOpen(true);
    QCoreApplication::processEvents();
    for (const auto& c : cases) {
        // Each choice is checked in the saved file, not only in memory. Theme is chosen twice and
        // ends on Custom, which is why the colour rows show afterwards.
        choose(c.seg, QLatin1String(c.option));
        EXPECT_EQ(savedFile().value(QLatin1String(c.key)).toString(), QLatin1String(c.stored))
            << c.option;
        EXPECT_EQ(inside(c.seg).selected(), QLatin1String(c.option));
    }
    // The custom theme brings the colour rows; another theme hides them and
    // keeps the colours.
    EXPECT_TRUE(inside(wide()).surfaceRow().isVisible());
    choose(inside(wide()).theme(), QStringLiteral("Charcoal"));
    EXPECT_FALSE(inside(wide()).surfaceRow().isVisible());
    // No colour was edited, so customBase still equals the value of default-constructed settings.
    EXPECT_EQ(store.settings().customBase, VellaroSettings().customBase);
    // The summary's last part is now "click", from the submenus choice above; the hover delay is
    // still 120 ms.
    EXPECT_EQ(inside(wide().advanced()).summary(), QStringLiteral("120 ms · 300 ms · click"));
}

TEST_F(ContextPanelTest, ASliderDragSavesOncePerStep) {
    open();
    wide().advanced().setOpen(true);
    QCoreApplication::processEvents();
    VelSliderRow& slider = inside(wide()).hoverIntent();
    const QRectF track = slider.sliderRect();
    saves = 0;
    // Pressing at the left end and then making half-point moves across the track gives many events
    // per step; a save is expected only when the value reaches a new step.
    mouse(slider, QEvent::MouseButtonPress, QPointF(track.left(), track.center().y()));
    // Many small moves across the whole track: 50 to 300 in steps of 10.
    for (double x = track.left(); x <= track.right(); x += 0.5)
        mouse(slider, QEvent::MouseMove, QPointF(x, track.center().y()));
    mouse(slider, QEvent::MouseButtonRelease, QPointF(track.right(), track.center().y()));
    // Releasing at the right end leaves the top value of 300.
    EXPECT_EQ(store.settings().hoverDelayMS, 300);
    // From the stored 120 to 50 is one save, then one per step up to 300.
    EXPECT_EQ(saves, 1 + 25);
    // The submenu part reads "hover" because this test never changed it.
    EXPECT_EQ(inside(wide().advanced()).summary(), QStringLiteral("300 ms · 300 ms · hover"));
}

TEST_F(ContextPanelTest, TilesAppendByClickAndDimmedOnesDoNothing) {
    open();
    // A tile whose section is already placed shows its place as "n of count" and is dimmed, and
    // clicking it appends nothing.
    LibraryTile& workspaces = tile(SectionKind::workspaces);
    EXPECT_EQ(inside(workspaces).badge(), QStringLiteral("1 of 6"));
    click(workspaces, QRectF(workspaces.rect()).center());
    EXPECT_TRUE(host.appends.empty());

    LibraryTile& sound = tile(SectionKind::sound);
    // Sound is not placed, so it has no badge and a click appends it.
    EXPECT_FALSE(inside(sound).badge());
    click(sound, QRectF(sound.rect()).center());
    EXPECT_EQ(host.appends, std::vector{SectionKind::sound});
    EXPECT_EQ(effectiveSections(store.settings()).back(), SectionKind::sound);
    // The click's own save restyled the tile at once.
    EXPECT_EQ(inside(sound).badge(), QStringLiteral("7 of 7"));
    // Once placed and dimmed, the tile starts no drag even over ten moves.
    dragTile(SectionKind::sound, 10, {5, 0});
    EXPECT_TRUE(host.drags.empty());
}

TEST_F(ContextPanelTest, DragsStartAfterFourPointsAndEndWithOneDrop) {
    open();
    // Three points of movement: a click, not a drag (and a click appends).
    dragTile(SectionKind::sound, 3, {1, 0});
    EXPECT_TRUE(host.drags.empty());
    EXPECT_TRUE(host.drops.empty());
    EXPECT_EQ(host.appends.size(), 1u);

    // Resetting to the standard sections unplaces sound again, so it can be dragged.
    store.update([](VellaroSettings& s) { s.customSections = standardSections(); });
    LibraryTile& sound = tile(SectionKind::sound);
    ASSERT_FALSE(inside(sound).badge());
    // Six moves of (-30, 2) add up to (-180, 12); the first move already passes four points, so
    // every move is reported as a drag position in root coordinates.
    dragTile(SectionKind::sound, 6, {-30, 2});
    ASSERT_EQ(host.drags.size(), 6u - 0u);
    const QPointF last = QRectF(sound.rect()).center() + QPointF(-180, 12);
    EXPECT_EQ(host.drags.back().second, QPointF(sound.mapTo(&root, last)));
    EXPECT_LT(host.drags.back().second.x(), 560); // over the console's left part
    // One drop ends the drag, and the earlier click's append is still the only one.
    EXPECT_EQ(host.drops, std::vector{SectionKind::sound});
    EXPECT_EQ(host.appends.size(), 1u);
}

TEST_F(ContextPanelTest, ATileHiddenMidDragEndsItsDragAtItsStart) {
    open();
    LibraryTile& sound = tile(SectionKind::sound);
    const QPointF start = QRectF(sound.rect()).center();
    // The trailing false leaves the drag without its release, so hiding the tile is what has to
    // end it.
    dragTile(SectionKind::sound, 5, {-40, 0}, false);
    ASSERT_EQ(host.drags.size(), 5u);
    // Selecting a section hides the wide view and the tile with it; the panel then reports one
    // last drag position back at the tile's start, followed by a drop.
    host.setSelection(SectionKind::apps);
    panel->selectionChanged();
    ASSERT_EQ(host.drags.size(), 6u);
    EXPECT_EQ(host.drags.back().second, QPointF(sound.mapTo(&root, start)));
    EXPECT_EQ(host.drops, std::vector{SectionKind::sound});
    // The release that follows finds no drag.
    mouse(sound, QEvent::MouseButtonRelease, start);
    EXPECT_EQ(host.drops.size(), 1u);
    EXPECT_TRUE(host.appends.empty());
}

TEST_F(ContextPanelTest, QueryAndAdvancedSurviveASectionVisit) {
    open();
    inside(inside(inside(wide()).library()).searchField()).edit().setText(QStringLiteral("WINDOW"));
    EXPECT_TRUE(tile(SectionKind::windows).isVisibleTo(panel));
    EXPECT_FALSE(tile(SectionKind::apps).isVisibleTo(panel));
    wide().advanced().setOpen(true);

    host.setSelection(SectionKind::apps);
    panel->selectionChanged();
    // Visiting a section swaps the wide view for the section body; returning to no selection must
    // bring back the same query, filter and open Advanced.
    EXPECT_FALSE(wide().isVisible());
    EXPECT_TRUE(panel->sectionBody().isVisible());
    host.setSelection(std::nullopt);
    panel->selectionChanged();

    EXPECT_EQ(inside(wide()).library().query(), QStringLiteral("WINDOW"));
    EXPECT_FALSE(tile(SectionKind::apps).isVisibleTo(panel));
    EXPECT_TRUE(wide().advanced().isOpen());
}

TEST_F(ContextPanelTest, WindowAccessIsAskedAtShowThenEveryTwoSeconds) {
    open();
    // One ask happens when the panel shows; the next comes exactly at 2000 ms, not at 1999.
    EXPECT_EQ(trust.asked, 1);
    EXPECT_FALSE(inside(inside(wide()).accessibility()).isGranted());
    trust.trusted = true;
    scheduler.advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(inside(inside(wide()).accessibility()).isGranted());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(inside(inside(wide()).accessibility()).isGranted());
    EXPECT_EQ(trust.asked, 2);
    // Off screen, nobody asks.
    root.hide();
    // Ten seconds while hidden bring no asks; showing again asks at once, without waiting for the
    // period.
    scheduler.advance(std::chrono::seconds(10));
    EXPECT_EQ(trust.asked, 2);
    root.show();
    EXPECT_EQ(trust.asked, 3);
}

TEST_F(ContextPanelTest, UpdateSwitchesFollowTheUpdaterRules) {
    updates.checks = false;
    updates.downloads = false;
    open();
    UpdatesGroup& group = inside(wide()).updates();
    // Turning install on turns checks on too; turning checks off leaves install on; turning
    // install off leaves both off.
    flip(inside(group).installRow());
    EXPECT_TRUE(updates.downloads);
    EXPECT_TRUE(updates.checks);
    EXPECT_TRUE(inside(group).checkRow().isOn());
    flip(inside(group).checkRow());
    EXPECT_FALSE(updates.checks);
    EXPECT_TRUE(updates.downloads);
    EXPECT_TRUE(inside(group).installRow().isOn());
    flip(inside(group).installRow());
    EXPECT_FALSE(updates.downloads);
    EXPECT_FALSE(updates.checks);
    // Changes made elsewhere show the next time the group is shown.
    updates.checks = true;
    // Hiding and showing the group makes it read the controls again, so the outside change to
    // checks shows.
    group.hide();
    group.show();
    EXPECT_TRUE(inside(group).checkRow().isOn());
}

// A control that takes the focus from outside the panel (Shift+Tab from the
// dial lands on the last one) scrolls into view whole; a click does not scroll.
TEST_F(ContextPanelTest, FocusComingInScrollsItsControlIntoView) {
    open();
    // A short window forces the panel to scroll, so both the first and the last control can be out
    // of view.
    root.resize(900, 420);
    QApplication::setActiveWindow(&root);
    QCoreApplication::processEvents();
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A control counts as seen only when its whole rectangle lies inside the viewport.
    const auto seen = [scroll](QWidget& control) {
        const QRect at(control.mapTo(scroll->viewport(), QPoint(0, 0)), control.size());
        return scroll->viewport()->rect().contains(at);
    };
    QWidget& last = inside(inside(inside(wide()).updates()).installRow()).switchControl();
    QWidget& first = inside(inside(inside(wide()).library()).searchField()).edit();
    const struct {
        const char* what;
        QWidget& control;
        Qt::FocusReason reason;
    } cases[] = {
        {"backwards onto the last control", last, Qt::BacktabFocusReason},
        {"forwards onto the first control", first, Qt::TabFocusReason},
    };
    // Order matters: after the first case scrolls down to the last control, the first control is
    // out of view for the second case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.setFocus(); // the focus is outside the panel
        ASSERT_FALSE(seen(c.control));
        c.control.setFocus(c.reason);
        ASSERT_TRUE(c.control.hasFocus());
        EXPECT_TRUE(seen(c.control));
    }
}

// The search field's text field takes the focus in its place: the field
// draws the ring round its well, from Tab and from a click alike.
TEST_F(ContextPanelTest, TheSearchFieldShowsItsFocus) {
    open();
    QApplication::setActiveWindow(&root);
    LibrarySearchField& field = inside(inside(wide()).library()).searchField();
    root.setFocus();
    // The image taken before focus is the baseline: gaining focus must change more than two rows'
    // worth of pixels, and losing it must restore the image exactly.
    const QImage before = field.grab().toImage();
    EXPECT_FALSE(field.showsFocusRing());
    inside(field).edit().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inside(field).edit().hasFocus());
    EXPECT_TRUE(field.showsFocusRing());
    EXPECT_GT(test::changedPixels(before, field.grab().toImage()), 2 * field.width());
    root.setFocus();
    EXPECT_FALSE(field.showsFocusRing());
    EXPECT_EQ(test::changedPixels(before, field.grab().toImage()), 0);
}

TEST_F(ContextPanelTest, LaunchAtLoginWritesTheEntryAndShowsTheRealState) {
    open();
    VelToggleRow& row = inside(wide()).launchRow();
    EXPECT_FALSE(row.isOn());
    flip(row);
    EXPECT_TRUE(row.isOn());
    EXPECT_TRUE(QFile::exists(loginItem.entryPath()));
    flip(row);
    EXPECT_FALSE(row.isOn());
    EXPECT_FALSE(QFile::exists(loginItem.entryPath()));

    // A change made elsewhere shows on the next showing of the body.
    ASSERT_TRUE(loginItem.registerItem());
    // The item is registered outside the panel; visiting a section and coming back makes the row
    // read the real state again.
    host.setSelection(SectionKind::apps);
    panel->selectionChanged();
    host.setSelection(std::nullopt);
    panel->selectionChanged();
    EXPECT_TRUE(row.isOn());
}

TEST_F(ContextPanelTest, AnUnwritableAutostartFolderLeavesTheSwitchOff) {
    // A plain file where the autostart folder would be makes writing the entry fail; the config
    // folder is made first because QFile does not create parent directories.
    QFile blocker(folder.filePath(QStringLiteral("config/autostart")));
    QDir().mkpath(folder.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    flip(inside(wide()).launchRow());
    // The switch follows the result of the write, not the click.
    EXPECT_FALSE(inside(wide()).launchRow().isOn());
}

TEST_F(ContextPanelTest, TheHapticsRowShowsOnlyWithTheHardware) {
    open();
    // Without hapticsHardware set, the row stays hidden even after the changed notification.
    EXPECT_EQ(inside(wide().hapticsRow()).state(), MXHapticsState::hidden);
    EXPECT_FALSE(wide().hapticsRow().isVisible());
    notifications.post(QStringLiteral("vellaroMXHapticsChanged"));
    EXPECT_EQ(inside(wide().hapticsRow()).state(), MXHapticsState::hidden);
}

TEST_F(ContextPanelTest, TheHapticsRowFollowsThePluginOnEachNotification) {
    // Certificates for the plug-in's host name, so the client, which is given the test CA, accepts
    // the test server.
    const test::TestCertificates certificates{QString(LoopbackTrust::pluginHostName)};
    ASSERT_TRUE(certificates.error().isEmpty()) << certificates.error().toStdString();
    // A closed port is picked and the client is rebuilt for it before open(), so the panel uses
    // this client.
    const quint16 port = test::closedPort();
    haptics = std::make_unique<MouseHapticsClient>(scheduler, QStringLiteral("127.0.0.1"), port,
                                                   QList{certificates.ca()});
    auto plugin =
        std::make_unique<test::NotFoundServer>(certificates.pluginLeaf(), QByteArray(), port);
    hapticsHardware = true;
    open();
    HapticsStatusRow& row = wide().hapticsRow();
    const auto turns = [&row](MXHapticsState state) {
        // Replies arrive through the event loop, so each state is waited for, for up to ten
        // seconds.
        return QTest::qWaitFor([&] { return inside(row).state() == state; }, 10000);
    };
    // The probe made as the row comes on screen.
    ASSERT_TRUE(turns(MXHapticsState::active));
    EXPECT_EQ(inside(row).chip().look().label, QStringLiteral("Test"));

    // The plug-in quits: the next notification finds it gone.
    plugin.reset();
    notifications.post(QLatin1String(HapticsStatusRow::changedNotification));
    ASSERT_TRUE(turns(MXHapticsState::needsSetup));
    EXPECT_EQ(inside(row).chip().look().label, QStringLiteral("Set Up…"));

    // It comes back and the setup says so: the row turns active in place.
    plugin = std::make_unique<test::NotFoundServer>(certificates.pluginLeaf(), QByteArray(), port);
    notifications.post(QLatin1String(HapticsStatusRow::changedNotification));
    ASSERT_TRUE(turns(MXHapticsState::active));
    // After the restart the new server saw exactly one request, the probe made for this
    // notification.
    EXPECT_EQ(plugin->requestCount(), 1);
}

TEST_F(ContextPanelTest, PixelsShowTheLineTheDimmedTileAndTheDot) {
    hapticsHardware = true;
    open();
    const QImage image = root.grab().toImage();
    const QPoint origin = panel->mapTo(&root, QPoint());
    // The dividing line on the panel's left edge, over the panel's colour.
    const QColor beside = test::pixelAt(image, origin + QPoint(6, 300));
    // The pixel at x = 0 must be more than 10 lightness levels darker than the panel six points
    // in.
    EXPECT_LT(test::pixelAt(image, origin + QPoint(0, 300)).lightness(), beside.lightness() - 10);
    // A dimmed tile has no chip fill: its middle is the column showing through.
    auto fillAt = [&](SectionKind kind) {
        LibraryTile& t = tile(kind);
        // Samples each tile's middle three points below its top; the column reference is taken
        // four points left of the apps tile.
        return test::pixelAt(image, t.mapTo(&root, QPoint(t.width() / 2, 3))).rgb();
    };
    const QRgb column =
        test::pixelAt(image, tile(SectionKind::apps).mapTo(&root, QPoint(-4, 3))).rgb();
    EXPECT_EQ(fillAt(SectionKind::apps), column);
    EXPECT_NE(fillAt(SectionKind::sound), column);
    // The haptics row's dot: orange while the plug-in does not answer.
    ASSERT_TRUE(wide().hapticsRow().isVisible());
    const StatusDot& dot = inside(wide().hapticsRow()).dot();
    // With no plug-in listening in this test, the dot shows the waiting colour.
    EXPECT_EQ(test::pixelAt(image, dot.mapTo(&root, QPoint(3, 3))).rgb(),
              StatusDot::waitingColor().rgb());
}
