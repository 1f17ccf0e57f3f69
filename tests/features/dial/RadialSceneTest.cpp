/*
 * Checks what RadialScene draws for a dial: the signs of offsets in Qt's y-down plane, which
 * animations run with and without reduced motion, restyling on a colour-scheme change, shifting
 * around a ghost slot, and pixels of rendered frames. Most tests build a DialFixture, drive the
 * view with MenuEvent values and read layers through the scene's test access. RadialFrame renders
 * a settled frame and compares pixel colours with the surface colours within a small tolerance.
 * The last test walks every built-in fan title through every wedge, dial size and arrangement, and
 * checks that each line reads whole and fits its frame.
 */
#include "DialFixture.h"
#include "features/dial/DialSlots.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "features/dial/RadialSceneTestAccess.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerTestAccess.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/ShapeLayerTestAccess.h"
#include "platform/layers/TextLayer.h"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::DialFixture;
using namespace std::chrono_literals;

// The text layer of the open fan that shows `text`, whole.
const TextLayer* fanText(const RadialScene& scene, const QString& text) {
    // Searches only the direct sublayers of the fan container, and matches on the full text, so a
    // cut or split line never matches.
    for (const auto& layer : inside(scene).fanContainer()->sublayers())
        if (const auto* line = dynamic_cast<const TextLayer*>(layer.get()))
            if (line->text() == text)
                return line;
    // A null result means no layer shows the text whole.
    return nullptr;
}

// The layers live in Qt's y-down plane: "up" on screen is a smaller y.
TEST(RadialSceneSigns, RaisesAndShadowsPointTheRightWay) {
    DialFixture f;
    RadialMenuView& v = *f.view;
    const RadialScene& scene = inside(v).scene();
    v.send(MenuEvent::open());

    // A wedge at rest casts its shadow downward.
    EXPECT_GT(scene.wedgeGroup(0)->shadowOffset().y(), 0);
    // The core's shadow is exactly 4 points down.
    EXPECT_EQ(inside(scene).coreShape()->shadowOffset(), QPointF(0, 4));

    // Its icon sits above the wedge centre and its title below it.
    const Point c{v.center().x(), v.center().y()};
    const QPointF origin = scene.wedgeGroup(0)->frame().topLeft();
    const Point centre = v.layout().wedgeCenter(0, c);
    // Layer positions are relative to the wedge group's frame, so its top-left is added back
    // before comparing with the layout centre: the icon sits 15 above and the label top 9 below.
    EXPECT_NEAR(scene.wedgeIcon(0)->position().y() + origin.y(), centre.y - 15, 0.01);
    EXPECT_NEAR(inside(scene).wedgeLabel(0)->frame().top() + origin.y(), centre.y + 9, 0.01);

    // Highlighted, the top wedge moves up, the bottom one down, the right one
    // right; the glow falls downward.
    const struct {
        int section;
        double dx, dy;
    } cases[] = {{0, 0, -7}, {3, 0, 7}, {1, 7 * std::sin(M_PI / 3), -7 * std::cos(M_PI / 3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        v.send(MenuEvent::pointerMoved(RadialHit::wedge(c.section)));
        const QTransform t = scene.wedgeGroup(c.section)->transform();
        EXPECT_NEAR(t.dx(), c.dx, 1e-9);
        EXPECT_NEAR(t.dy(), c.dy, 1e-9);
        // The highlight also scales by 1.03 and sets the shadow to (0,6).
        EXPECT_NEAR(t.m11(), 1.03, 1e-9);
        EXPECT_EQ(scene.wedgeGroup(c.section)->shadowOffset(), QPointF(0, 6));
    }

    // The logo mark's dot sits in the ring's gap at the upper right.
    const QRectF dot =
        std::static_pointer_cast<ShapeLayer>(inside(scene).markGroup()->sublayerNamed(u"markDot"))
            ->path()
            .boundingRect();
    // Inside the loop c named the case; here it is the dial centre again. The dot's centre must
    // lie right of that centre and more than 9 above it.
    EXPECT_GT(dot.center().x(), c.x);
    EXPECT_LT(dot.center().y(), c.y - 9);
}

TEST(RadialSceneMotion, ReduceMotionKeepsColoursButNeitherMovesNorGrows) {
    // Each setting gets a fresh fixture, and reload applies the motion flag before open.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        DialFixture f;
        f.appearance.motion = reduce;
        f.view->reload();
        f.view->send(MenuEvent::open());
        const RadialScene& scene = inside(*f.view).scene();
        const QStringList ring = inside(*inside(scene).wedgesContainer()).animationKeys();
        const QStringList core = inside(*inside(scene).coreGroup()).animationKeys();
        // The bloom fades in either way; only the scale animation depends on motion and is absent
        // when motion is reduced.
        EXPECT_TRUE(ring.contains(RadialScene::bloomFadeKey));
        EXPECT_TRUE(core.contains(RadialScene::bloomFadeKey));
        EXPECT_EQ(ring.contains(RadialScene::bloomScaleKey), !reduce);
        EXPECT_EQ(core.contains(RadialScene::bloomScaleKey), !reduce);
        // The opening fade lasts 0.22 for the ring and 0.175 for the core.
        EXPECT_EQ(inside(scene).wedgesContainer()->animation(RadialScene::bloomFadeKey)->duration,
                  0.22);
        EXPECT_EQ(inside(scene).coreGroup()->animation(RadialScene::bloomFadeKey)->duration, 0.175);

        f.view->send(MenuEvent::pointerMoved(RadialHit::wedge(1)));
        f.scheduler.advance(1s);
        // After a second, a hovered wedge is raised only with motion. Reduced motion leaves its
        // transform at identity but still gives it the hover fill.
        EXPECT_EQ(scene.wedgeGroup(1)->transform().isIdentity(), reduce);
        EXPECT_EQ(scene.wedgeShape(1)->fillColor(), inside(*f.view).surface().hover);

        f.view->send(MenuEvent::primaryAction(RadialHit::wedge(1)));
        EXPECT_EQ(inside(*inside(scene).fanContainer())
                      .animationKeys()
                      .contains(RadialScene::fanScaleKey),
                  !reduce);
    }
}

// Once the scheme turns dark and changed is emitted, the presentation at that same instant already
// has the new colours. The hovered fan item and wedge get the dark hover and the other items the
// dark fill, with no transition to wait through.
TEST(RadialSceneAppearance, DarkModeRestylesAnOpenFanAtOnce) {
    DialFixture f;
    f.edit([](VellaroSettings& s) { s.theme = ThemeChoice::system; });
    RadialMenuView& v = *f.view;
    v.send(MenuEvent::open());
    v.send(MenuEvent::primaryAction(RadialHit::wedge(2)));
    v.send(MenuEvent::pointerMoved(RadialHit::fanItem(1)));
    f.scheduler.advance(1s);
    const QColor lightHover = inside(v).surface().hover;

    f.appearance.scheme = ColorScheme::dark;
    Q_EMIT f.appearance.changed();
    const auto now = f.scheduler.now();
    const auto& shapes = inside(v).scene().fanShapes();
    // The fixture's apps fan, on wedge 2, has four items.
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_NE(inside(v).surface().hover, lightHover);
    EXPECT_EQ(shapes[1]->presentation(now).fillColor, inside(v).surface().hover);
    EXPECT_EQ(shapes[0]->presentation(now).fillColor, inside(v).surface().fill);
    EXPECT_EQ(inside(v).scene().wedgeShape(2)->presentation(now).fillColor,
              inside(v).surface().hover);
}

// While a library drag shows a ghost slot, looks go by slot: the section
// after the ghost is drawn one slot further on.
TEST(RadialSceneSlots, GhostSlotShiftsTheSelectionOutline) {
    // slotOf maps a section index to its slot, given the section count and the ghost position.
    // Sections before the ghost keep their slot and those at or after it move one on, so 2 becomes
    // 3 with the ghost at 1. An index equal to the count has no slot.
    EXPECT_EQ(DialSlots::slotOf(2, 6, std::nullopt), 2);
    EXPECT_EQ(DialSlots::slotOf(2, 6, 1), 3);
    EXPECT_EQ(DialSlots::slotOf(0, 6, 1), 0);
    EXPECT_EQ(DialSlots::slotOf(6, 6, 1), std::nullopt);

    const std::vector<SectionKind> sections{SectionKind::apps, SectionKind::files,
                                            SectionKind::sound};
    // make inserts an empty slot at the ghost index, so three sections give four slots with slot 1
    // empty.
    const auto slots = DialSlots::make(sections, 1);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_FALSE(slots[1].has_value());

    DialFixture f;
    RadialScene scene;
    // The scene is built directly, apart from the view, on a four-slot standard layout at 480x480;
    // the fixture is used only for a surface to style with.
    scene.build(*RadialLayout::standard(4), slots, QSizeF(480, 480), 1, true);
    const VellaroTheme& theme = VellaroTheme::light();
    // Selecting section 1 passes slot 2, which gets the 1.5 accent outline while slot 3 keeps 1.0.
    // The ghost slot is drawn dashed 4 on 4 with no label.
    scene.refresh({theme, inside(*f.view).surface(), false}, std::nullopt,
                  DialSlots::slotOf(1, int(sections.size()), 1));
    EXPECT_EQ(scene.wedgeShape(2)->strokeColor(), theme.accent);
    EXPECT_EQ(scene.wedgeShape(2)->lineWidth(), 1.5);
    EXPECT_EQ(scene.wedgeShape(3)->lineWidth(), 1.0);
    EXPECT_EQ(inside(*scene.wedgeShape(1)).lineDashPattern(), (QList<qreal>{4, 4}));
    EXPECT_TRUE(inside(scene).wedgeLabel(1)->isHidden());
    scene.styleWedge(1, true); // the ghost never lights up
    EXPECT_EQ(scene.wedgeShape(1)->lineWidth(), 1.0);
}

// Pixels of a settled frame: wedge fill, the hovered wedge, the core, the fan.
class RadialFrame : public testing::Test {
protected:
    QImage frame() {
        f.scheduler.advance(1s); // past every animation
        return v.renderImage(1.0);
    }
    // Rounds to the nearest pixel of the rendered image.
    QColor pixel(const QImage& image, Point p) {
        return image.pixelColor(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // A point of wedge `s` clear of its icon and title.
    Point wedgeFillPoint(int s) {
        const auto& l = v.layout();
        // 0.3 off the section's centre angle and 8 inside the outer radius, away from the icon and
        // title near the centre.
        return RadialLayout::point(l.sectionAngle(s) + 0.3, l.ringOuter - 8, c());
    }
    Point c() const { return {v.center().x(), v.center().y()}; }
    // The sum of absolute channel differences, ignoring alpha. The tests treat under 12 as the
    // same colour and over 60 as ink.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    }

    DialFixture f;
    RadialMenuView& v = *f.view;
};

TEST_F(RadialFrame, WedgeFillHoverCoreAndFan) {
    f.edit([](VellaroSettings& s) { s.material = MaterialChoice::matte; });
    v.reload();
    v.send(MenuEvent::open());
    v.send(MenuEvent::pointerMoved(RadialHit::wedge(2)));
    const QImage ring = frame();
    const RadialSurface s = inside(v).surface();
    EXPECT_LT(distance(pixel(ring, wedgeFillPoint(0)), s.fill), 12);
    EXPECT_LT(distance(pixel(ring, wedgeFillPoint(2)), s.hover), 12);
    // A point 30 from the centre must show the core colour.
    EXPECT_LT(distance(pixel(ring, RadialLayout::point(1.0, 30, c())), s.core), 12);
    // The highlighted wedge moved out: just beyond its rest edge it is filled.
    const auto& l = v.layout();
    // The highlighted wedge moved outward, so a point 3 beyond its rest outer edge still shows its
    // hover fill. A point 30 beyond wedge 0's edge is fully transparent.
    EXPECT_LT(distance(pixel(ring, RadialLayout::point(l.sectionAngle(2), l.ringOuter + 3, c())),
                       s.hover),
              12);
    EXPECT_EQ(pixel(ring, RadialLayout::point(l.sectionAngle(0), l.ringOuter + 30, c())).alpha(),
              0);

    // hoverDwell opens the highlighted wedge's fan without waiting on the scheduler.
    v.send(MenuEvent::hoverDwell());
    ASSERT_EQ(v.state(), MenuState::submenu(2));
    const QImage fan = frame();
    // Inside the last item, clear of its icon and title.
    const Point inItem = RadialLayout::point(
        l.fanStart(2, 4) + inside(v).fanOffset() + 3.2 * l.fanItemSpan, l.fanInner() + 8, c());
    // The angle starts from fanStart for four items plus the fan's offset. Going 3.2 item spans on
    // lands just inside the fourth and last item, at 8 out from the fan's inner radius.
    EXPECT_LT(distance(pixel(fan, inItem), s.fill), 12);
}

// Under the eclipse theme, the title row 15 below wedge 0's centre has ink with labels on and only
// fill with them off.
TEST_F(RadialFrame, LabelsOffLeaveOnlyTheFillUnderTheTitle) {
    f.edit([](VellaroSettings& s) {
        s.material = MaterialChoice::matte;
        s.theme = ThemeChoice::eclipse;
    });
    v.reload();
    v.send(MenuEvent::open());
    const Point under = v.layout().wedgeCenter(0, c()) + Point{0, 15};
    // Counts the pixels, among the 41 across that row, that differ from the fill by more than 60.
    auto inkPixels = [&](const QImage& image) {
        int count = 0;
        for (int dx = -20; dx <= 20; ++dx)
            count +=
                distance(pixel(image, under + Point{double(dx), 0}), inside(v).surface().fill) > 60;
        return count;
    };
    EXPECT_GT(inkPixels(frame()), 0);
    f.edit([](VellaroSettings& s) { s.showLabels = false; });
    v.reload();
    EXPECT_EQ(inkPixels(frame()), 0);
}

// Titles too wide for their item break onto a second line drawn below the
// first, and two that begin alike both read whole.
TEST_F(RadialFrame, TitlesOfOneFanStayApart) {
    f.edit([](VellaroSettings& s) {
        s.material = MaterialChoice::matte;
        s.theme = ThemeChoice::eclipse;
    });
    v.reload();
    const SectionKind kind = v.sections()[3];
    // Section 3's fan gets five titles: two share the word Screenshot, and two others can split at
    // their space.
    f.provider(kind).change([](std::vector<MenuItem>& list) {
        list.clear();
        for (const char* title :
             {"Screenshot Area", "Screenshot Window", "Empty Trash", "Lock", "Keep Awake"})
            list.emplace_back(QString::fromUtf8(title), MenuItem::Icon::symbol("bolt"));
    });
    v.send(MenuEvent::open());
    v.send(MenuEvent::primaryAction(RadialHit::wedge(3)));
    ASSERT_EQ(v.state(), MenuState::submenu(3));
    const QImage image = frame();

    const auto& titles = inside(inside(v).scene()).fanLabels();
    const auto& seconds = inside(inside(v).scene()).fanLabelSecondLines();
    ASSERT_EQ(titles.size(), 5u);
    ASSERT_EQ(seconds.size(), 5u);
    const auto shown = [&](std::size_t i) {
        // A title reads as its first line plus, when there is one, the second line after a single
        // space.
        return seconds[i] ? titles[i]->text() + " " + seconds[i]->text() : titles[i]->text();
    };
    EXPECT_EQ(shown(0), "Screenshot Area");
    EXPECT_EQ(shown(1), "Screenshot Window");
    EXPECT_EQ(titles[3]->text(), "Lock");
    EXPECT_EQ(seconds[3], nullptr);
    // Where two lines fit, both words are there in full.
    std::optional<std::size_t> broken;
    // Items 2 to 4 may or may not break. Any that does must read whole when joined, and at least
    // one must break.
    for (std::size_t i = 2; i < 5; ++i) {
        if (seconds[i]) {
            broken = i;
            EXPECT_EQ(titles[i]->text() + " " + seconds[i]->text(),
                      i == 2 ? "Empty Trash" : "Keep Awake");
        }
    }
    ASSERT_TRUE(broken) << "a title in two lines";

    // The second line is drawn: ink across the middle of its band.
    const QRectF band = seconds[*broken]->frame();
    int ink = 0;
    // Walks the middle row of the second line's frame one pixel at a time, counting ink pixels.
    for (double x = band.left(); x < band.right(); x += 1)
        ink += distance(pixel(image, {x, band.center().y()}), inside(v).surface().fill) > 60;
    EXPECT_GT(ink, 3);
}

// A title with a subtitle breaks onto two lines too, above the subtitle's
// row: "Do Not Disturb" over "Via dunst" rather than "Do Not D…". One too
// long for two lines is cut on its second.
TEST_F(RadialFrame, ATitleWithASubtitleTakesTwoLinesAboveIt) {
    // No theme or material is set here, since the test reads layers rather than pixels.
    const SectionKind kind = v.sections()[3];
    f.provider(kind).change([](std::vector<MenuItem>& list) {
        list.clear();
        const std::pair<const char*, const char*> items[] = {
            {"Do Not Disturb", "Via dunst"},
            {"Enable Window Snapping Everywhere At Once", "Needs a window manager"},
            {"Lock", "Now"}};
        for (const auto& [title, subtitle] : items) {
            MenuItem& item =
                list.emplace_back(QString::fromUtf8(title), MenuItem::Icon::symbol("bolt"));
            item.sublabel = QString::fromUtf8(subtitle);
        }
    });
    v.send(MenuEvent::open());
    v.send(MenuEvent::primaryAction(RadialHit::wedge(3)));
    ASSERT_EQ(v.state(), MenuState::submenu(3));

    const RadialScene& scene = inside(v).scene();
    const auto subtitle = [&scene](const QString& text) { return fanText(scene, text); };
    const auto& titles = inside(scene).fanLabels();
    const auto& seconds = inside(scene).fanLabelSecondLines();
    ASSERT_EQ(titles.size(), 3u);

    // If no second line was made, the streamed text shows what the first line held.
    ASSERT_NE(seconds[0], nullptr) << titles[0]->text().toStdString();
    EXPECT_EQ(titles[0]->text() + " " + seconds[0]->text(), "Do Not Disturb");
    const TextLayer* via = subtitle("Via dunst");
    ASSERT_NE(via, nullptr) << "the subtitle shows whole";
    // The second line sits lower than the first.
    EXPECT_GT(seconds[0]->frame().top(), titles[0]->frame().top());
    // Below the second line's text, not over it.
    EXPECT_GE(via->frame().top(), seconds[0]->frame().top() + 12);

    // The overlong title fills two lines and its second ends in an ellipsis; a short one like Lock
    // keeps one line.
    ASSERT_NE(seconds[1], nullptr) << "a cut title uses its second line too";
    EXPECT_TRUE(seconds[1]->text().endsWith(QChar(0x2026))) << seconds[1]->text().toStdString();
    EXPECT_EQ(seconds[2], nullptr);
    EXPECT_EQ(titles[2]->text(), "Lock");
}

// Every title the program itself puts on a fan, in the fans it builds, reads
// whole (no cut, nothing wider than its line) from every wedge of the
// standard dial and of one with all seven sections, at every dial size,
// under the font set the test runs with (DejaVu, Noto Sans, Cantarell).
TEST(FanLabels, EveryBuiltInTitleReadsWhole) {
    struct Item {
        const char* title;
        const char* subtitle = nullptr;
        bool outside = false; // another program's text, which may be cut
        // A subtitle longer than the narrow end of an item at 9 points: it
        // may be cut, or give its row to the title's third line.
        bool longSubtitle = false;
    };
    struct Fan {
        const char* name;
        std::vector<Item> items;
    };
    // One clipboard entry's text, marked outside and repeated to fill the clipboard fans.
    const Item copied{"Meeting at 3 pm in the blue room", nullptr, true};
    const std::vector<Fan> fans{
        {"actions",
         {{"Screenshot Area"},
          {"Screenshot Window"},
          {"Do Not Disturb", "Via dunst"},
          {"Dark Mode"},
          {"Lock Screen"},
          {"Mute Mic"},
          {"Keep Awake"},
          {"Empty Trash"}}},
        {"actions, the mic muted and kept awake",
         {{"Screenshot Area"},
          {"Screenshot Window"},
          {"Do Not Disturb"},
          {"Dark Mode"},
          {"Lock Screen"},
          {"Unmute Mic"},
          {"Keep Awake", "On"},
          {"Empty Trash"}}},
        {"an empty clipboard", {{"Clipboard Is Empty"}}},
        {"a clipboard of one entry", {{"Paste as Plain Text"}, copied, {"History…", "1 item"}}},
        {"a full clipboard",
         {{"Paste as Plain Text"},
          copied,
          copied,
          copied,
          copied,
          copied,
          {"History…", "12 items"}}},
        {"windows",
         {{"Left Half"},
          {"Right Half"},
          {"Maximize"},
          {"Center"},
          {"Last Size"},
          {"Next Display"}}},
        {"windows without a window manager",
         {{"Enable Window Access", "Needs a window manager", false, true}}},
        {"workspaces", {{"Writing", nullptr, true}, {"Capture Setup"}}},
        {"no workspace yet", {{"Capture Setup"}}},
        {"sound",
         {{"Volume Up", "50%"},
          {"Volume Down", "50%"},
          {"Mute"},
          {"Speakers", nullptr, true},
          {"Headphones", nullptr, true},
          {"1 More Output"}}},
        {"sound, muted",
         {{"Volume Up", "50%"}, {"Volume Down", "50%"}, {"Unmute"}, {"2 More Outputs"}}},
        {"no sound device", {{"No Output Devices"}}},
    };
    // All seven sections in one custom arrangement, the second dial that each size is tried with.
    const std::vector<SectionKind> all{
        SectionKind::workspaces, SectionKind::windows, SectionKind::apps,   SectionKind::files,
        SectionKind::clipboard,  SectionKind::sound,   SectionKind::actions};
    // Three sizes times two arrangements; each combination gets a fresh fixture scaled by
    // scaleFactor and reloaded before opening.
    for (const MenuScale size : {MenuScale::small, MenuScale::standard, MenuScale::large}) {
        for (const bool seven : {false, true}) {
            DialFixture f(scaleFactor(size));
            if (seven)
                f.edit([&](VellaroSettings& s) {
                    s.arrangement = DialArrangement::custom;
                    s.customSections = all;
                });
            RadialMenuView& v = *f.view;
            v.reload();
            v.send(MenuEvent::open());
            for (const Fan& fan : fans) {
                // Every section gets the same list, so each wedge opens this fan and the title
                // checks run at every angle.
                for (const SectionKind kind : v.sections())
                    f.provider(kind).change([&](std::vector<MenuItem>& list) {
                        list.clear();
                        for (const Item& item : fan.items) {
                            MenuItem& made = list.emplace_back(QString::fromUtf8(item.title),
                                                               MenuItem::Icon::symbol("bolt"));
                            if (item.subtitle)
                                made.sublabel = QString::fromUtf8(item.subtitle);
                        }
                    });
                for (int wedge = 0; wedge < int(v.sections().size()); ++wedge) {
                    SCOPED_TRACE(testing::Message()
                                 << fan.name << ", wedge " << wedge << " of " << v.sections().size()
                                 << ", dial " << rawValue(size).toStdString());
                    // Opens the wedge's fan straight from the ring.
                    v.send(MenuEvent::primaryAction(RadialHit::wedge(wedge)));
                    ASSERT_EQ(v.state(), MenuState::submenu(wedge));
                    const auto& firsts = inside(inside(v).scene()).fanLabels();
                    const auto& further = inside(inside(v).scene()).fanLabelFurtherLines();
                    ASSERT_EQ(firsts.size(), fan.items.size());
                    for (std::size_t i = 0; i < fan.items.size(); ++i) {
                        // Text from outside may be cut, so its lines are not checked.
                        if (fan.items[i].outside)
                            continue;
                        // The first line and every further line, joined by single spaces, must
                        // give back the title exactly, so no word is cut or lost.
                        QString shown = firsts[i]->text();
                        std::vector<const TextLayer*> lines{firsts[i].get()};
                        for (const auto& line : further[i]) {
                            shown += " " + line->text();
                            lines.push_back(line.get());
                        }
                        EXPECT_EQ(shown.toStdString(), fan.items[i].title);
                        // A normal subtitle must appear whole as its own text layer and is
                        // measured too. A long one is let off, since it may be cut or give up its
                        // row.
                        if (fan.items[i].subtitle && !fan.items[i].longSubtitle) {
                            const TextLayer* subtitle = fanText(
                                inside(v).scene(), QString::fromUtf8(fan.items[i].subtitle));
                            EXPECT_NE(subtitle, nullptr)
                                << "subtitle " << fan.items[i].subtitle << " whole";
                            if (subtitle)
                                lines.push_back(subtitle);
                        }
                        for (const TextLayer* line : lines) {
                            // Measured as the layer draws it: points taken as layer units.
                            QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
                            QFont font = line->font();
                            // QFontMetricsF on the 1x1 image turns points into pixels by that
                            // image's logical DPI over 72. Scaling the point size by 72/DPI first
                            // cancels this, so one point measures as one layer unit.
                            font.setPointSizeF(font.pointSizeF() * 72.0 / device.logicalDpiY());
                            // Each line's width as drawn must fit within its frame's width.
                            EXPECT_LE(QFontMetricsF(font, &device).horizontalAdvance(line->text()),
                                      line->frame().width())
                                << line->text().toStdString();
                        }
                    }
                    // Escape returns from the fan to the ring before the next wedge is opened.
                    v.send(MenuEvent::escape());
                }
            }
        }
    }
}

} // namespace
} // namespace vellaro
