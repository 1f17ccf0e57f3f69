/*
 * Builds the dial with an apps section whose four pins come from desktop entries written into the
 * fixture's data folder. One pin is marked running, and icons are looked up from the installed
 * themes. The test checks that items show the placeholder until the theme icons arrive and the
 * provider takes them up, that the running pin carries its dot, and that the last item is Add App.
 * It then opens the apps submenu, renders it at scale 2.0, and saves the picture only when
 * VELLARO_PICTURES is set.
 */
#include "features/apps/AppIcons.h"
#include "features/apps/AppsProvider.h"
#include "platform/icons/ThemeIcons.h"

#include "AppsProviderFixture.h"
#include "features/dial/DialFixture.h"
#include "model/SymbolCatalogTestAccess.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// The apps fan as the dial draws it: pins with theme icons, one running,
// and "Add App". Written to VELLARO_PICTURES when that names a folder.
TEST(AppsFanPictureTest, PinsWithIconsARunningDotAndAddApp) {
    test::AppsProviderFixture apps;
    const struct {
        const char* id;
        const char* name;
        const char* icon;
    } pins[] = {{"org.gnome.Terminal", "Terminal", "utilities-terminal"},
                {"org.gnome.TextEditor", "Text Editor", "accessories-text-editor"},
                {"org.gnome.Nautilus", "Files", "system-file-manager"},
                {"org.gnome.Calculator", "Calculator", "accessories-calculator"}};
    AppsConfiguration configuration;
    for (const auto& pin : pins) {
        // Each entry's Icon= names a theme icon, and the configuration records the same id, name
        // and entry path.
        ASSERT_TRUE(test::writeTextFile(apps.entryPath(pin.id),
                                        QByteArray("[Desktop Entry]\nType=Application\nExec=true\n"
                                                   "Name=") +
                                            pin.name + "\nIcon=" + pin.icon + "\n"));
        configuration.pinned.push_back({pin.id, pin.name, apps.entryPath(pin.id)});
    }
    // Saved before the data source makes the provider, so the provider starts with these four
    // pins.
    AppsStore(apps.storePath(), {}).save(configuration);
    // Marks the second pin running, which items[1].showsRunningDot checks below.
    apps.running.running = {QStringLiteral("org.gnome.TextEditor")};

    test::DialServices services;
    // The themes installed here, looked up off the main thread.
    ThemeIcons themes(IconThemeLookup::environmentOptions(QStringLiteral("Adwaita")));
    AppIcons icons(themes);
    // The dial's symbols from the theme, in before the dial is built.
    ASSERT_TRUE(SymbolCatalogTestAccess::waitForThemeIcons());
    // Every section but apps gets an empty provider. The apps provider draws its pictures from
    // AppIcons and connects the arrived signal to the context object it passes, so it hears of the
    // icons once they are decoded.
    MenuDataSource dataSource(services.settings, services.trust, [&](SectionKind kind) {
        if (kind != SectionKind::apps)
            return MenuDataSource::makeEmptyProvider(kind);
        const AppCatalog catalog(AppCatalog::Options{{apps.data.path()}, {}, {}});
        return std::unique_ptr<SectionProvider>(std::make_unique<AppsProvider>(
            std::make_unique<AppsStore>(apps.storePath(), AppsStore::Defaults()),
            std::make_unique<InstalledAppsIndex>([] { return std::vector<InstalledApp>(); }),
            AppsProvider::Services{catalog,
                                   apps.running,
                                   apps.launcher,
                                   apps.desktop,
                                   [&icons](const QString& name) { return icons.icon(name); },
                                   [&icons](QObject* context, std::function<void()> arrived) {
                                       QObject::connect(&icons, &AppIcons::arrived, context,
                                                        std::move(arrived));
                                   },
                                   {},
                                   {}}));
    });
    test::CountingHaptics haptics;
    const int side = RadialMenuView::baseSide;
    RadialMenuView view(QSize(side, side), 1.0, false,
                        RadialMenuView::Services{services.settings, dataSource, services.scheduler,
                                                 services.appearance, &haptics, true});
    std::vector<MenuItem> items = dataSource.items(SectionKind::apps);
    // Four pins plus the Add App item.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(items[0].icon().image() == AppIcons::placeholder()) << "until it comes in";
    // The lookups finish off the main thread, so this waits until every pin's icon name is in the
    // cache.
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& pin : pins) {
            if (!icons.isIn(QLatin1String(pin.icon)))
                return false;
        }
        return true;
    }));
    // The provider hears of them a turn of the event loop later.
    ASSERT_TRUE(test::waitUntil([&] {
        // The list is fetched again on every poll, because the provider builds new items after it
        // hears of the icons.
        items = dataSource.items(SectionKind::apps);
        return !(items[0].icon().image() == AppIcons::placeholder());
    }));
    EXPECT_FALSE(items[0].icon().image().isNull()) << "the theme's terminal icon";
    EXPECT_TRUE(items[1].showsRunningDot);
    EXPECT_EQ(items[4].label(), QStringLiteral("Add App"));

    view.send(MenuEvent::open());
    view.send(MenuEvent::pointerMoved(RadialHit::wedge(2))); // apps in the standard dial
    view.send(MenuEvent::hoverDwell());
    // A hover dwell on wedge 2 must have opened that wedge's submenu before rendering means
    // anything.
    ASSERT_EQ(view.state(), MenuState::submenu(2));
    // Moves the test scheduler on one second so that whatever was due within that second has run
    // before the picture is taken.
    services.scheduler.advance(1s);
    const QImage picture = view.renderImage(2.0);
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("VELLARO_PICTURES");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("apps-fan.png"))));
    }
}

} // namespace
} // namespace vellaro
