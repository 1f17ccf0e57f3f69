/*
 * Checks the card that shows an item's preview beside the dial. The first two tests call
 * PreviewCardGeometry's sizing and placement functions with plain numbers. The rest show a real
 * FanPreviewCard for items with text, an image or no preview, and read its child labels through
 * FanPreviewCardTestAccess, where a null pointer means that label is absent. Each PreviewCardShow
 * test gets a fresh card with fixed colours, anchored at the centre of the primary screen's
 * available area and pointing right.
 */
#include "FanPreviewCardTestAccess.h"
#include "features/dial/FanPreviewCard.h"
#include "features/dial/PreviewCardGeometry.h"
#include "model/MenuItem.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

namespace G = PreviewCardGeometry;
using Access = FanPreviewCardTestAccess;

// The expectations fit a bound of 260 wide by 160 tall, with the aspect ratio kept and no
// enlarging. 520x100 scales by 0.5 to 260x50, and 100x400 scales by 0.4 to 40x160. 50x50 already
// fits and stays as it is, and a 0x0 image comes back 0x0.
TEST(PreviewCardGeometry, ImagesShrinkToFitAndNeverGrow) {
    const struct {
        QSizeF image, shown;
    } cases[] = {
        {{520, 100}, {260, 50}},
        {{100, 400}, {40, 160}},
        {{50, 50}, {50, 50}},
        {{0, 0}, {0, 0}},
    };
    // Streaming the input size names the failing case in the gtest output.
    for (const auto& c : cases)
        EXPECT_EQ(G::imageSize(c.image), c.shown) << c.image.width() << "x" << c.image.height();
}

// The card sits 18 points out from the anchor along the direction, centred across it, then is kept
// 8 points inside the screen. For 100x60 pointing right from (500,400), x = 500 + 18 = 518 and y =
// 400 - 60/2 = 370. Pointing up gives y = 400 - 18 - 60 = 322.
TEST(PreviewCardGeometry, NearSideFacesTheDialAndStaysOnScreen) {
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF card(100, 60);
    const struct {
        const char* what;
        QPointF anchor, direction;
        QPointF origin;
    } cases[] = {
        // Pointing right: left edge 18 beyond the anchor, centred vertically.
        {"right", {500, 400}, {1, 0}, {518, 370}},
        // Pointing up on screen: the bottom edge 18 above the anchor.
        {"up", {500, 400}, {0, -1}, {450, 322}},
        {"down", {500, 400}, {0, 1}, {450, 418}},
        // Near the right edge the card is pushed inside, even over the dial.
        {"right edge", {950, 400}, {1, 0}, {892, 370}},
        {"top edge", {500, 20}, {0, -1}, {450, 8}},
    };
    // Unclamped, the right-edge card would span 968 to 1068, so it is moved to 1000 - 8 - 100 =
    // 892. The top-edge card would start at 20 - 18 - 60 = -58 and is moved down to 8.
    for (const auto& c : cases)
        EXPECT_EQ(G::origin(c.anchor, c.direction, card, screen), c.origin) << c.what;

    // Taller than the screen: the top edge wins, 8 below the top.
    EXPECT_EQ(G::origin({500, 400}, {1, 0}, {100, 900}, screen).y(), 8);
    // No screen: unclamped.
    EXPECT_EQ(G::origin({950, 400}, {1, 0}, card, std::nullopt), QPointF(968, 370));
}

// The default-constructed card is the translucent kind; the mask test checks that it has no mask.
class PreviewCardShow : public testing::Test {
protected:
    FanPreviewCard card;
    const FanPreviewCard::Colors colors{Qt::blue, Qt::white, Qt::black, Qt::gray};
    const QPointF anchor = QGuiApplication::primaryScreen()->availableGeometry().center();
};

// An item with no preview leaves the card hidden.
TEST_F(PreviewCardShow, AnItemWithoutPreviewChangesNothing) {
    card.show(MenuItem("plain", MenuItem::Icon::symbol("folder")), colors, anchor, {1, 0});
    EXPECT_FALSE(card.isVisible());
}

// The text label is held to 150 tall and the card to 284 wide, which is 260 plus the 24 of padding
// measured in the short-text test. The second show replaces the text with an image and caption, so
// exactly two QLabel children remain.
TEST_F(PreviewCardShow, TextIsBoundedAndAnotherShowReplacesIt) {
    MenuItem item("long", MenuItem::Icon::symbol("doc"));
    item.preview = MenuItem::Preview::text(QString("many words ").repeated(200));
    card.show(item, colors, anchor, {1, 0});
    ASSERT_TRUE(card.isVisible());
    ASSERT_NE(Access::text(card), nullptr);
    EXPECT_LE(Access::text(card)->height(), 150);
    EXPECT_LE(card.width(), 284);

    MenuItem picture("pic", MenuItem::Icon::symbol("photo"));
    QImage image(520, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    picture.preview = MenuItem::Preview::image(image);
    picture.previewCaption = QString("caption ").repeated(40);
    card.show(picture, colors, anchor, {1, 0});
    EXPECT_EQ(Access::text(card), nullptr);
    ASSERT_NE(Access::image(card), nullptr);
    // The image label takes the same 520x100 to 260x50 shrink as PreviewCardGeometry::imageSize.
    EXPECT_EQ(Access::image(card)->size(), QSize(260, 50));
    ASSERT_NE(Access::caption(card), nullptr);
    // Forty repetitions are too long for the caption, which is cut and ends with an ellipsis
    // character.
    EXPECT_TRUE(Access::caption(card)->text().endsWith(QChar(0x2026)));
    // The caption sits under the image, 6 points apart.
    EXPECT_EQ(Access::caption(card)->y(), Access::image(card)->geometry().bottom() + 1 + 6);
    // The text label from the first show must be gone, not just hidden among the children.
    EXPECT_EQ(card.findChildren<QLabel*>().size(), 2);
}

// A short text keeps its natural width instead of the full bound, and the card adds 24 to both
// width and height around it.
TEST_F(PreviewCardShow, AShortTextTakesOneLineAsWideAsItIs) {
    MenuItem item("clip", MenuItem::Icon::symbol("doc"));
    item.preview = MenuItem::Preview::text("Clipboard text 4");
    card.show(item, colors, anchor, {1, 0});
    ASSERT_NE(Access::text(card), nullptr);
    const QFontMetricsF metrics(Access::text(card)->font());
    // Less than two line spacings tall means the text did not wrap.
    EXPECT_LT(Access::text(card)->height(), 2 * metrics.lineSpacing()) << "one line";
    EXPECT_GE(Access::text(card)->width(), metrics.horizontalAdvance("Clipboard text 4"));
    EXPECT_EQ(card.width(), Access::text(card)->width() + 24);
    EXPECT_EQ(card.height(), Access::text(card)->height() + 24);
}

// Without a compositor nothing is translucent: the window itself is cut to
// the rounded card.
TEST_F(PreviewCardShow, AnOpaqueCardIsMaskedToItsRoundedShape) {
    // Passing false builds the opaque card described above.
    FanPreviewCard opaque(false);
    MenuItem item("clip", MenuItem::Icon::symbol("doc"));
    item.preview = MenuItem::Preview::text("Clipboard text 4");
    opaque.show(item, colors, anchor, {1, 0});
    const QRegion mask = opaque.mask();
    ASSERT_FALSE(mask.isEmpty());
    const QRect r = opaque.rect();
    // Each corner pixel of the window rect must fall outside the mask, where the rounding cuts it
    // away.
    for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(mask.contains(r.center()));
    // Row 1 in the middle of the top edge is inside, since the rounding trims only the corners.
    EXPECT_TRUE(mask.contains(QPoint(r.center().x(), 1)));
    EXPECT_TRUE(card.mask().isEmpty()) << "a translucent card draws its own corners";
}

// The card must not take input from the dial beneath it: it ignores the pointer, refuses focus and
// is a tool-tip window.
TEST_F(PreviewCardShow, IsAClickThroughToolWindowThatNeverTakesFocus) {
    const auto flags = card.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(card.windowType(), Qt::ToolTip);
}

} // namespace
} // namespace vellaro
