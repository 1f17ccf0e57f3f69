/*
 * Tests the restore report HUD: first the text, symbol and tint chosen from restored and total
 * counts, then the panel the HUD shows. The fixture builds the HUD on a manual scheduler, with
 * callbacks that read the fixture's frame, compositing flag and palette. Tests therefore change
 * those fields before `show` to steer placement and translucency. They check that the panel floats
 * unfocused under the frame's top, that a second report replaces the first with a fresh
 * four-second hide, and that a too-wide panel is clamped to the frame. Rendered pixels are checked
 * in translucent and opaque modes.
 */
#include "windows/restorereport/RestoreReportHUD.h"

#include "support/LogicalPixels.h"
#include "support/ManualScheduler.h"
#include "windows/restorereport/RestoreReportTestAccess.h"
#include "windows/restorereport/RestoreReportView.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// A partial count names the total and gets the orange triangle; a full one gives only the count
// and the green check. 0 of 0 counts as complete, since `complete` is `restored == total`.
TEST(RestoreReportContent, TextAndSymbol) {
    struct Case {
        std::int64_t restored;
        std::int64_t total;
        const char* text;
        const char* symbol;
        QColor tint;
    };
    const QColor green(52, 199, 89);
    const QColor orange(255, 149, 0);
    const Case cases[] = {
        {5, 7, "Desk — restored 5 of 7 windows", "exclamationmark.triangle.fill", orange},
        {7, 7, "Desk — restored 7 windows", "checkmark.circle.fill", green},
        {0, 0, "Desk — restored 0 windows", "checkmark.circle.fill", green},
        {0, 3, "Desk — restored 0 of 3 windows", "exclamationmark.triangle.fill", orange},
    };
    for (const Case& c : cases) {
        const auto content =
            RestoreReportContent::make(QStringLiteral("Desk"), c.restored, c.total);
        EXPECT_EQ(content.text, QString::fromUtf8(c.text));
        EXPECT_EQ(content.complete, c.restored == c.total);
        EXPECT_EQ(content.symbol, QLatin1String(c.symbol));
        EXPECT_EQ(content.tint, c.tint);
    }
}

class RestoreReportHUDTest : public ::testing::Test {
protected:
    test::ManualScheduler scheduler;
    QRect frame{100, 50, 800, 600};
    bool compositing = true;
    Pal pal = Pal::light();
    // The lambdas capture `this`, so each call reads the fields as they are at that moment. `hud`
    // is declared after them, so they are initialised before it is built.
    RestoreReportHUD hud{{scheduler, [this] { return frame; }, [this] { return compositing; },
                          [this] { return pal; }}};
    RestoreReportView* shown() const { return inside(hud).panel(); }
};

TEST_F(RestoreReportHUDTest, FloatsWithoutFocusCentredUnderTheTop) {
    hud.show(QStringLiteral("Desk"), 3, 3);
    RestoreReportView* panel = shown();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    const Qt::WindowFlags flags = panel->windowFlags();
    for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                      Qt::X11BypassWindowManagerHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel->isActiveWindow());
    // The frame's top of 50 plus a 24-pixel drop gives 74. The frame's centre is 100 + 800 / 2 =
    // 500; a tolerance of 1 allows an odd panel width to round either way.
    EXPECT_EQ(panel->geometry().top(), 50 + 24);
    EXPECT_LE(std::abs(panel->geometry().center().x() - 500), 1);
    EXPECT_EQ(panel->size(), panel->sizeHint());
}

TEST_F(RestoreReportHUDTest, ASecondReportReplacesTheFirstAndGetsItsOwnFourSeconds) {
    hud.show(QStringLiteral("First"), 1, 2);
    QPointer<RestoreReportView> first = shown();
    // After 3 s of the first panel's four, it must still exist, so the second show lands while its
    // hide is pending.
    scheduler.advance(3s);
    ASSERT_TRUE(first);

    hud.show(QStringLiteral("Second"), 2, 2);
    // `QPointer` turns null when the widget is destroyed, so this checks that the panel was
    // deleted, not merely hidden.
    EXPECT_FALSE(first) << "the first panel is gone at once";
    QPointer<RestoreReportView> second = shown();
    ASSERT_TRUE(second);
    EXPECT_EQ(inside(*second).content().text, QStringLiteral("Second — restored 2 windows"));
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the first hide was cancelled";

    // The second panel's timer starts at its own show: it survives 3999 ms and is gone at 4000 ms.
    scheduler.advance(3999ms);
    EXPECT_TRUE(second && second->isVisible()) << "four seconds from its own show";
    scheduler.advance(1ms);
    EXPECT_FALSE(second);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(RestoreReportHUDTest, WithoutAFrameThePanelStaysWhereItWasMade) {
    // A null `QRect` stands for no known frame; the panel must still appear.
    frame = QRect();
    hud.show(QStringLiteral("Desk"), 1, 1);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(shown()->isVisible());
}

TEST_F(RestoreReportHUDTest, ALongNameIsCutToTheScreen) {
    frame = QRect(0, 0, 300, 400);
    // Two hundred 'W's make the size hint wider than the 300-pixel frame. The width is cut to 300,
    // and x sits at the frame's left edge, 0.
    hud.show(QString(200, QLatin1Char('W')), 1, 1);
    ASSERT_TRUE(shown());
    EXPECT_GT(shown()->sizeHint().width(), 300);
    EXPECT_EQ(shown()->width(), 300);
    EXPECT_EQ(shown()->x(), 0);
}

// At the panel's own ratio, as its window shows it: the symbol's picture is
// made for that ratio and would be scaled at another.
QImage rendered(RestoreReportView& panel, QColor backdrop) {
    // The image is allocated in device pixels, and the ratio is set on it so `render` still works
    // in logical coordinates.
    const qreal ratio = panel.devicePixelRatioF();
    QImage image(panel.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(backdrop);
    // A masked widget renders its mask's bounding box at the target offset.
    const QPoint offset = panel.mask().isEmpty() ? QPoint() : panel.mask().boundingRect().topLeft();
    panel.render(&image, offset, QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares red, green and blue only; alpha is ignored.
bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(RestoreReportHUDTest, DrawsTheSymbolInItsColourInsideTheCapsule) {
    // Magenta is used so that a translucent material over it shows red well above green, which the
    // check below measures.
    const QColor backdrop(255, 0, 255);
    QDir().mkpath(QStringLiteral(VELLARO_TEST_OUTPUT_DIR));
    struct Case {
        bool compositing;
        std::int64_t restored;
        QColor tint;
        QPointF probe; // inside the symbol's ink, as a fraction of its box
        const char* picture;
        const Pal& palette;
    };
    const Case cases[] = {
        {true,
         3,
         QColor(52, 199, 89),
         {0.15, 0.5},
         "report-complete-translucent.png",
         Pal::light()},
        {true, 2, QColor(255, 149, 0), {0.3, 0.75}, "report-partial-translucent.png", Pal::dark()},
        {false, 3, QColor(52, 199, 89), {0.15, 0.5}, "report-complete-opaque.png", Pal::light()},
        {false, 2, QColor(255, 149, 0), {0.3, 0.75}, "report-partial-opaque.png", Pal::dark()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        compositing = c.compositing;
        pal = c.palette;
        // The same HUD is reused for every case; each show replaces the last panel and reads the
        // case's compositing flag and palette.
        hud.show(QStringLiteral("Morning desk"), c.restored, 3);
        RestoreReportView& panel = *shown();
        EXPECT_EQ(inside(panel).isTranslucent(), c.compositing);
        EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), c.compositing);
        const QImage image = rendered(panel, backdrop);
        image.save(QStringLiteral(VELLARO_TEST_OUTPUT_DIR "/") + QLatin1String(c.picture));

        const QRect symbol = panel.symbolRect();
        // The probe is a fraction of the symbol's box. For example, 0.15 of a 20-pixel-wide box
        // lands 3 pixels in from its left edge.
        const QPoint ink(symbol.left() + int(c.probe.x() * symbol.width()),
                         symbol.top() + int(c.probe.y() * symbol.height()));
        EXPECT_TRUE(near(test::pixelAt(image, ink), c.tint, 40))
            << test::pixelAt(image, ink).name().toStdString();
        EXPECT_TRUE(panel.capsuleRect().contains(symbol));

        // Just inside the capsule, between symbol and text: the material.
        const QPoint body(symbol.right() + 4, panel.capsuleRect().center().y());
        const QColor material = test::pixelAt(image, body);
        // (1, 1) lies outside the capsule's rounded corner.
        const QPoint corner(1, 1);
        if (c.compositing) {
            EXPECT_TRUE(panel.mask().isEmpty());
            EXPECT_EQ(test::pixelAt(image, corner), backdrop)
                << "nothing drawn outside the capsule";
            EXPECT_FALSE(near(material, backdrop)) << "the material covers the desktop";
            EXPECT_GT(material.red() - material.green(), 10) << "and lets it show through";
        } else {
            EXPECT_FALSE(panel.mask().contains(corner)) << "cut to the capsule";
            EXPECT_TRUE(panel.mask().contains(body));
            // Opaque, the window background's gradient halfway down.
            EXPECT_TRUE(near(material, c.palette.bgTop, 12) &&
                        near(material, c.palette.bgBottom, 12))
                << material.name().toStdString();
        }
    }
}

} // namespace
} // namespace vellaro
