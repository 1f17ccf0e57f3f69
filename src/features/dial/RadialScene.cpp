/*
 * Builds and restyles the dial's layer tree: under one root, three containers covering the whole
 * view hold the fan's items, the ring of wedges and the core disc, so every child is placed in
 * view coordinates. build lays out the geometry and must come first. refresh then stores the Style
 * that styleWedge, the fan's items and highlightFanItem take their colours from, so refresh should
 * precede buildFan for a fan to wear the current theme. A fan is rebuilt whole by buildFan,
 * revealed by showFan, hidden but kept by hideFan, and freed by releaseHiddenFan or clearFan.
 * materialShapes gives the outline of everything drawn, for painting the backdrop beneath.
 */
#include "features/dial/RadialScene.h"

#include "features/dial/DialTiming.h"
#include "features/dial/FanLabelLines.h"
#include "features/dial/FanTextFit.h"
#include "features/dial/PainterPath.h"
#include "model/DialFont.h"
#include "model/SymbolCatalog.h"
#include "platform/layers/ImageLayer.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/TextLayer.h"
#include "platform/layers/Transaction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// The length of the animated restyles in highlightFanItem and setCore; build, refresh and buildFan
// change layers without animation.
constexpr double restyleDuration = 0.14;
// From the top of a title's first line to its second, in points.
constexpr double titleLinePitch = 13;
// The band a subtitle's line is fitted in.
constexpr double subtitleHeight = 13;
// A fan's title, in points, and the smaller sizes it may take to read
// whole, down to the subtitle's.
constexpr double titlePoints = 11;
// Factors of titlePoints, giving 11, 10.5, 10, 9.5 and 9 points. The measure lambda in
// fanTitleLines finds a size by exact equality, so only these very values may reach it.
const std::vector<double> titleSizes{1.0, 10.5 / titlePoints, 10 / titlePoints, 9.5 / titlePoints,
                                     9 / titlePoints};

// Where a fan item's texts sit below its centre, in points: a title alone
// sits lower than one with a subtitle; a title in two lines sits across the
// middle, where a turned item is widest, its icon raised above it; above a
// subtitle it starts higher still, and the subtitle keeps its row. A title
// in three lines takes the subtitle's row: it has none.
struct FanTextRows {
    double titleTop = 7;
    double subtitleTop = 16;
    double iconLift = 0; // above where an item with a subtitle has its icon
};

// Example: a subtitle with a two-line title gives {-12, 16, 6}, the same as any three-line title.
// Two lines with no subtitle give {-7, 16, 6}. One line with a subtitle gives {2, 16, 0}. One line
// alone keeps the defaults {7, 16, 0}.
FanTextRows fanTextRows(bool subtitle, qsizetype titleLines) {
    if (titleLines > 2 || (subtitle && titleLines == 2))
        return {-12, 16, 6};
    if (titleLines == 2)
        return {-7, 16, 6};
    if (subtitle)
        return {2, 16};
    return {};
}

// The height of the band a title of `lines` lines is fitted in, in points.
double titleBandHeight(qsizetype lines) {
    // Zero lines count as one: 1 line gives 16, 2 give 29, and 3 give 42 points before scaling.
    return double(std::max<qsizetype>(lines, 1) - 1) * titleLinePitch + 16;
}

QColor withAlpha(QColor color, double alpha) {
    // Replaces the colour's alpha rather than multiplying it, so a half-transparent input still
    // comes out at exactly `alpha`.
    color.setAlphaF(float(alpha));
    return color;
}

QPainterPath circle(QPointF center, double radius) {
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

// Centred in its frame; a text wider than the frame is cut with an ellipsis at its right end.
std::shared_ptr<TextLayer> makeText(const QString& text, const QFont& font) {
    auto layer = std::make_shared<TextLayer>();
    layer->setText(text);
    layer->setFont(font);
    layer->setAlignment(Qt::AlignHCenter);
    layer->setTruncationMode(Qt::ElideRight);
    return layer;
}

// Unchecked cast: callers pass only layers built by makeIcon, such as wedge icons, the back icon
// and the chevron.
void setImage(Layer& layer, const QImage& image) {
    static_cast<ImageLayer&>(layer).setImage(image);
}

// An image layer sized to its bitmap in points, centred on `position`.
std::shared_ptr<ImageLayer> makeIcon(const QImage& image, QPointF position, double rasterScale) {
    auto layer = std::make_shared<ImageLayer>();
    layer->setImage(image);
    layer->setContentsGravity(ContentsGravity::Resize);
    // A null image leaves the bounds unset, so callers that start an icon empty set its box
    // themselves. Example: 34 pixels at raster scale 2 give 17 points.
    if (!image.isNull())
        layer->setBounds(QRectF(QPointF(0, 0), QSizeF(image.size()) / rasterScale));
    layer->setPosition(position);
    return layer;
}

// Converts the layout's Point to Qt's type.
QPointF qt(Point p) {
    return {p.x, p.y};
}

} // namespace

// The root lives as long as the scene; build swaps only its sublayers, so a host holding the root
// keeps a valid tree across rebuilds.
RadialScene::RadialScene() : root_(std::make_shared<Layer>()) {}

RadialScene::~RadialScene() = default;

Layer* RadialScene::wedgeGroup(int slot) const {
    return slot >= 0 && slot < int(groups_.size()) ? groups_[std::size_t(slot)].group.get()
                                                   : nullptr;
}
Layer* RadialScene::wedgeIcon(int slot) const {
    return wedgeGroup(slot) ? groups_[std::size_t(slot)].icon.get() : nullptr;
}
ShapeLayer* RadialScene::wedgeShape(int slot) const {
    return wedgeGroup(slot) ? groups_[std::size_t(slot)].shape.get() : nullptr;
}

void RadialScene::build(const RadialLayout& layout, const std::vector<Slot>& slots, QSizeF size,
                        double scale, bool showLabels) {
    // Every change below lands at once, with no animation from the old tree.
    const auto quiet = Transaction::withoutAnimation();
    // Runs before the root is emptied, while fan_ still points at the old fan container.
    clearFan();
    root_->removeAllSublayers();
    groups_.clear();
    active_.reset();
    // selected_ and style_ survive a rebuild, but the new layers carry no colours until the next
    // refresh.
    openSection_.reset();

    layout_ = layout;
    size_ = size;
    scale_ = scale;
    showLabels_ = showLabels;
    center_ = {size.width() / 2, size.height() / 2};
    const QRectF bounds(QPointF(0, 0), size);
    root_->setFrame(bounds);

    fan_ = std::make_shared<Layer>();
    wedges_ = std::make_shared<Layer>();
    coreGroup_ = std::make_shared<Layer>();
    // Each container spans the view from its origin, so frames inside it are view coordinates.
    for (const Ptr& container : {fan_, wedges_, coreGroup_}) {
        container->setFrame(bounds);
        root_->addSublayer(container);
    }
    // The fan stays hidden until showFan.
    fan_->setHidden(true);

    // Slot index i is also the layout's section index for angle, path and centre.
    for (int i = 0; i < int(slots.size()); ++i)
        buildWedge(i, slots[std::size_t(i)]);
    buildCore();
}

// The wedge's path is in view coordinates; the group takes its bounding box as its frame, and the
// shape and shadow use the path moved to the box's corner. Example: a box at (100, 40) turns the
// point (150, 60) into (50, 20).
void RadialScene::buildWedge(int index, const Slot& slot) {
    const double s = scale_;
    Wedge w;
    w.slot = slot;
    w.angle = layout_->sectionAngle(index);
    const QPainterPath path = toPainterPath(layout_->wedgePath(index, center_));
    const QRectF box = path.boundingRect();
    const QPainterPath local = path.translated(-box.topLeft());

    w.group = std::make_shared<Layer>();
    w.group->setFrame(box);
    w.group->setShadowPath(local);
    w.shape = std::make_shared<ShapeLayer>();
    w.shape->setFrame(QRectF(QPointF(0, 0), box.size()));
    w.shape->setPath(local);
    w.group->addSublayer(w.shape);

    const QPointF centre = qt(layout_->wedgeCenter(index, center_)) - box.topLeft();
    // Raised on screen means toward the top: a smaller y.
    const double raise = (showLabels_ ? 15 : 4) * s;
    // Starts with no picture; refresh supplies the image and sets the bounds to match.
    w.icon = makeIcon(QImage(), centre - QPointF(0, raise), rasterScale_);
    w.group->addSublayer(w.icon);

    w.label = makeText(slot ? sectionTitle(*slot) : QString(), dialFont(12.5 * s, QFont::Medium));
    // An 88·s band centred on the wedge's centre; longer titles are elided.
    w.label->setFrame(QRectF(centre.x() - 44 * s, centre.y() + 9 * s, 88 * s, 17.5 * s));
    w.label->setHidden(!showLabels_ || !slot);
    w.group->addSublayer(w.label);

    // An empty slot is drawn as a dashed outline with no shadow. refresh tints it with the accent,
    // and styleWedge leaves it alone.
    if (!slot) {
        w.shape->setLineWidth(1);
        w.shape->setLineDashPattern({4, 4});
        w.group->setShadowOpacity(0);
    }
    wedges_->addSublayer(w.group);
    groups_.push_back(std::move(w));
}

void RadialScene::buildCore() {
    const double s = scale_;
    const QRectF bounds(QPointF(0, 0), size_);
    const QPointF c = qt(center_);

    coreShape_ = std::make_shared<ShapeLayer>();
    coreShape_->setFrame(bounds);
    // The core's disc and its shadow share one circle of the layout's core radius around the view
    // centre.
    coreShape_->setPath(circle(c, layout_->coreRadius));
    coreShape_->setLineWidth(1);
    coreShape_->setShadowPath(circle(c, layout_->coreRadius));
    coreShape_->setShadowOpacity(1);
    coreShape_->setShadowRadius(10);
    coreShape_->setShadowOffset({0, 4});
    coreGroup_->addSublayer(coreShape_);

    // The logo mark: a ring open at the upper right with a dot in the gap.
    mark_ = std::make_shared<Layer>();
    mark_->setFrame(bounds);
    // The mark sits 9·s above the core's centre, with the brand text below it.
    const QPointF m = c - QPointF(0, 9 * s);
    const double r = 11 * s;
    auto ring = std::make_shared<ShapeLayer>();
    ring->setName(QStringLiteral("markRing"));
    ring->setFrame(bounds);
    QPainterPath arc;
    // Qt angles run counter-clockwise from three o'clock. Starting at 75° and sweeping 300° ends
    // at 15°, leaving a 60° gap centred on 45°, the upper right.
    arc.arcMoveTo(QRectF(m.x() - r, m.y() - r, 2 * r, 2 * r), 75);
    arc.arcTo(QRectF(m.x() - r, m.y() - r, 2 * r, 2 * r), 75, 300);
    ring->setPath(arc);
    ring->setFillColor(Qt::transparent);
    ring->setLineWidth(1.8 * s);
    ring->setLineCap(Qt::RoundCap);
    auto dot = std::make_shared<ShapeLayer>();
    dot->setName(QStringLiteral("markDot"));
    dot->setFrame(bounds);
    // At 45° on the ring: +0.7071·r in x and −0.7071·r in y, since y grows downward. This places
    // the dot in the middle of the ring's gap.
    dot->setPath(circle(m + QPointF(0.7071 * r, -0.7071 * r), 3.1 * s));
    // Starts empty; refresh sets its text, spaced font and colour.
    brand_ = makeText(QString(), dialFont(8 * s, QFont::DemiBold));
    brand_->setFrame(QRectF(c.x() - 70 * s, c.y() + 11 * s, 140 * s, 11 * s));
    mark_->addSublayer(ring);
    mark_->addSublayer(dot);
    mark_->addSublayer(brand_);
    coreGroup_->addSublayer(mark_);

    // The back sign shown while a fan is open.
    back_ = std::make_shared<Layer>();
    back_->setFrame(bounds);
    // Hidden by opacity, not by the hidden flag, so setCore can crossfade it against the mark.
    back_->setOpacity(0);
    backIcon_ = makeIcon(QImage(), c - QPointF(0, 7 * s), rasterScale_);
    // makeIcon sets no bounds for a null image, so the box is set here; later setImage calls
    // change only the picture.
    backIcon_->setBounds(QRectF(0, 0, 21 * s, 19 * s));
    auto chevron = makeIcon(QImage(), c + QPointF(-18 * s, 11 * s), rasterScale_);
    chevron->setName(QStringLiteral("chevron"));
    chevron->setBounds(QRectF(0, 0, 6 * s, 10 * s));
    auto backText = makeText(QStringLiteral("Back"), dialFont(8.5 * s, QFont::Medium));
    backText->setName(QStringLiteral("backText"));
    backText->setFrame(QRectF(c.x() + 3 * s - 85, c.y() + 7 * s, 170, 13.5 * s));
    back_->addSublayer(backIcon_);
    back_->addSublayer(chevron);
    back_->addSublayer(backText);
    coreGroup_->addSublayer(back_);
}

QImage RadialScene::symbolImage(const QString& symbol, double pointSize,
                                const QColor& color) const {
    // Example: 17 points at scale 1 and raster scale 2 give 34 pixels. A result below one pixel
    // yields a null image.
    const int pixels = int(std::floor(pointSize * scale_ * rasterScale_));
    if (pixels <= 0)
        return {};
    return SymbolCatalog::image(symbol, pixels, color, rasterScale_);
}

void RadialScene::refresh(const Style& style, std::optional<int> active,
                          std::optional<int> selected) {
    // Does nothing before build, since there are no wedges to colour.
    if (groups_.empty())
        return;
    style_ = style;
    active_ = active;
    selected_ = selected;
    const VellaroTheme& t = style.theme;
    const double s = scale_;
    const auto quiet = Transaction::withoutAnimation();
    for (int i = 0; i < int(groups_.size()); ++i) {
        Wedge& w = groups_[std::size_t(i)];
        if (!w.slot) {
            w.shape->setFillColor(withAlpha(t.accent, 0.1));
            w.shape->setStrokeColor(withAlpha(t.accent, 0.6));
            continue;
        }
        // Both states are rendered here, so styleWedge only swaps pictures on hover instead of
        // rendering again.
        w.normal = symbolImage(sectionSymbol(*w.slot), 17, t.ink);
        w.active = symbolImage(sectionSymbol(*w.slot), 17, t.inkHover);
        // A null image (zero-pixel size or unknown symbol) leaves the previous bounds in place.
        if (!w.normal.isNull())
            w.icon->setBounds(QRectF(QPointF(0, 0), QSizeF(w.normal.size()) / rasterScale_));
        // Compares the optional slot with i, so no active slot styles every wedge at rest.
        styleWedge(i, active_ == i);
    }

    coreShape_->setFillColor(style.surface.core);
    coreShape_->setStrokeColor(style.surface.stroke);
    coreShape_->setShadowColor(t.shadow);
    // Finds the mark's parts by the names given in buildCore; the casts rely on those names being
    // ShapeLayers.
    auto ring = std::static_pointer_cast<ShapeLayer>(mark_->sublayerNamed(u"markRing"));
    ring->setStrokeColor(t.ink);
    std::static_pointer_cast<ShapeLayer>(mark_->sublayerNamed(u"markDot"))->setFillColor(t.accent);

    QFont brandFont = dialFont(8 * s, QFont::DemiBold);
    // The letter spacing grows with scale, so the brand keeps its proportions at every size.
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.8 * s);
    brand_->setFont(brandFont);
    brand_->setText(QStringLiteral("VELLARO"));
    brand_->setForegroundColor(t.muted);

    setImage(*back_->sublayerNamed(u"chevron"),
             symbolImage(QStringLiteral("chevron.backward"), 9, t.muted));
    auto backText = std::static_pointer_cast<TextLayer>(back_->sublayerNamed(u"backText"));
    backText->setForegroundColor(t.muted);
    // When a fan's section is open, the back icon is re-rendered in the new ink.
    if (openSection_)
        setImage(*backIcon_, symbolImage(sectionSymbol(*openSection_), 18, t.ink));
}

void RadialScene::styleWedge(int slot, bool active) {
    // Out-of-range slots and empty slots are ignored.
    if (slot < 0 || slot >= int(groups_.size()) || !groups_[std::size_t(slot)].slot)
        return;
    Wedge& w = groups_[std::size_t(slot)];
    const VellaroTheme& t = style_.theme;
    const RadialSurface& surface = style_.surface;
    const double s = scale_;
    // The rest look clears any lift and restores the surface's resting shadow. The selected slot
    // keeps an accent outline 1.5 wide.
    if (!active) {
        w.group->setTransform(QTransform());
        w.icon->setTransform(QTransform());
        w.group->setShadowColor(t.shadow);
        w.group->setShadowOpacity(1);
        w.group->setShadowRadius(surface.restRadius);
        w.group->setShadowOffset({0, surface.restOffsetY});
        w.shape->setFillColor(surface.fill);
        const bool selected = selected_ == slot;
        w.shape->setStrokeColor(selected ? t.accent : surface.stroke);
        w.shape->setLineWidth(selected ? 1.5 : 1.0);
        setImage(*w.icon, w.normal);
        w.label->setForegroundColor(t.ink);
        return;
    }
    // Reduced motion drops the lift and growth but keeps the hover colours.
    if (style_.reduceMotion) {
        w.group->setTransform(QTransform());
        w.icon->setTransform(QTransform());
    } else {
        // Outward along the wedge's direction: up on screen is -y.
        QTransform lift;
        // The angle is measured clockwise from the top. Example: angle 0 moves the wedge (0,
        // −7·s), straight up; angle π/2 moves it (7·s, 0), to the right.
        lift.translate(7 * s * std::sin(w.angle), -7 * s * std::cos(w.angle));
        lift.scale(1.03, 1.03);
        w.group->setTransform(lift);
        w.icon->setTransform(QTransform::fromScale(1.07, 1.07));
    }
    w.group->setShadowColor(t.glow);
    w.group->setShadowOpacity(1);
    w.group->setShadowRadius(13);
    w.group->setShadowOffset({0, 6});
    w.shape->setFillColor(surface.hover);
    w.shape->setStrokeColor(t.accent);
    w.shape->setLineWidth(1.5);
    setImage(*w.icon, w.active);
    w.label->setForegroundColor(t.inkHover);
}

void RadialScene::buildFan(int parent, const std::vector<MenuItem>& items, double offset,
                           bool showLabels) {
    // A parent outside the ring changes nothing, and any existing fan stays as it was.
    if (parent < 0 || parent >= int(groups_.size()))
        return;
    const auto quiet = Transaction::withoutAnimation();
    clearFan();
    // Parent, count and offset are kept for materialShapes, which redraws the fan's outline from
    // them.
    fanParent_ = parent;
    fanCount_ = int(items.size());
    fanOffset_ = offset;
    // All titles are fitted in one call before any layer is built, since FanLabelLines::fit takes
    // them together. Each item then reads its entry by index.
    const std::vector<FanLabelLines::Fitted> titles = fanTitleLines(parent, items, offset);
    for (int i = 0; i < fanCount_; ++i)
        buildFanItem(parent, i, fanCount_, items[std::size_t(i)], titles[std::size_t(i)], offset,
                     showLabels);
}

// For each item, finds how wide a one-, two- or three-line title band is inside its shape. It
// vetoes line counts that would cost the subtitle, then lets FanLabelLines pick lines and a size
// from titleSizes.
std::vector<FanLabelLines::Fitted>
RadialScene::fanTitleLines(int parent, const std::vector<MenuItem>& items, double offset) const {
    const double s = scale_;
    const int count = int(items.size());
    // Measured as the text layer draws: points taken as layer units.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const auto metricsOf = [&device](QFont font) {
        // Shrinks the font by 72 over the device's DPI, so one pixel measured equals one point.
        // Example: at 96 DPI a 12-point font becomes 9 points, measuring 12 pixels where it would
        // have measured 16.
        font.setPointSizeF(font.pointSizeF() * 72.0 / device.logicalDpiY());
        return QFontMetricsF(font, &device);
    };
    std::vector<QFontMetricsF> titleMetrics;
    // One metrics entry per candidate size, in the same order as titleSizes.
    for (const double size : titleSizes)
        titleMetrics.push_back(metricsOf(dialFont(titlePoints * size * s, QFont::Medium)));
    const QFontMetricsF subtitleMetrics = metricsOf(dialFont(9 * s));
    std::vector<QString> titles;
    std::vector<FanLabelLines::Room> rooms;
    for (int i = 0; i < count; ++i) {
        const MenuItem& item = items[std::size_t(i)];
        const QPainterPath path =
            toPainterPath(layout_->fanItemPath(parent, i, count, offset, center_));
        const Point centre = layout_->fanItemCenter(parent, i, count, offset, center_);
        const bool sub = item.sublabel.has_value();
        // The width free inside the item's shape for a title of `lines` lines at the row
        // fanTextRows gives it.
        const auto titleRoom = [&](qsizetype lines) {
            const FanTextRows rows = fanTextRows(sub, lines);
            return FanTextFit::fit(path, centre.x, centre.y + rows.titleTop * s,
                                   titleBandHeight(lines) * s, s)
                .width;
        };
        const FanTextRows oneLine = fanTextRows(sub, 1);
        const FanTextRows twoLines = fanTextRows(sub, 2);
        FanLabelLines::Room room;
        room.oneLine = titleRoom(1);
        room.twoLines = titleRoom(2);
        room.threeLines = titleRoom(3);
        // A second line pushes the subtitle down: only where that cuts no
        // more of it than one line leaves.
        if (sub) {
            const auto subtitleRoom = [&](const FanTextRows& rows) {
                return FanTextFit::fit(path, centre.x, centre.y + rows.subtitleTop * s,
                                       subtitleHeight * s, s)
                    .width;
            };
            const double subtitleWidth = subtitleMetrics.horizontalAdvance(*item.sublabel) + 1;
            // Example: a subtitle 60 wide with 50 of room under one line and 45 under two gives 45
            // < min(60, 50), so two lines are ruled out.
            if (subtitleRoom(twoLines) < std::min(subtitleWidth, subtitleRoom(oneLine)))
                room.twoLines = 0;
            // A third line hides the subtitle: only one that shows cut anyway.
            if (subtitleWidth <= std::max(subtitleRoom(oneLine), subtitleRoom(twoLines)))
                room.threeLines = 0;
        }
        titles.push_back(item.label());
        rooms.push_back(room);
    }
    // A unit to spare: drawn at a finer pixel ratio a text may come out a little wider.
    const auto measure = [&titleMetrics](const QString& text, double size) {
        // The index of `size` in titleSizes picks the metrics built for it.
        const auto at = std::find(titleSizes.begin(), titleSizes.end(), size);
        return titleMetrics[std::size_t(at - titleSizes.begin())].horizontalAdvance(text) + 1;
    };
    return FanLabelLines::fit(titles, rooms, measure, titleSizes);
}

QImage RadialScene::itemIcon(const MenuItem& item) const {
    // A symbol is drawn at 13.5 points in the theme's ink.
    if (item.icon().isSymbol())
        return symbolImage(item.icon().symbolName(), 13.5, style_.theme.ink);
    const QImage source = item.icon().image();
    // A bitmap is squeezed to a square 26 points wide, ignoring its aspect. Example: scale 1 and
    // raster scale 2 give 52 pixels, marked at ratio 2. A null source or zero size gives no icon.
    const int pixels = int(std::floor(26 * scale_ * rasterScale_));
    if (source.isNull() || pixels <= 0)
        return {};
    QImage image = source.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(rasterScale_);
    return image;
}

void RadialScene::buildFanItem(int parent, int index, int count, const MenuItem& item,
                               const FanLabelLines::Fitted& title, double offset, bool showLabels) {
    const QStringList& titleLines = title.lines;
    const double s = scale_;
    const VellaroTheme& t = style_.theme;
    const QPainterPath path =
        toPainterPath(layout_->fanItemPath(parent, index, count, offset, center_));
    auto shape = std::make_shared<ShapeLayer>();
    // Frame and path are in view coordinates, like the fan container.
    shape->setFrame(QRectF(QPointF(0, 0), size_));
    shape->setPath(path);
    shape->setFillColor(style_.surface.fill);
    shape->setStrokeColor(style_.surface.stroke);
    shape->setLineWidth(1);
    shape->setShadowPath(path);
    shape->setShadowColor(t.shadow);
    shape->setShadowOpacity(0.8);
    shape->setShadowRadius(9);
    shape->setShadowOffset({0, 4});
    fan_->addSublayer(shape);
    // fanShapes_, fanLabels_ and fanLabelFurtherLines_ each get one entry per item, in item order.
    // highlightFanItem indexes all three by the same i.
    fanShapes_.push_back(shape);

    const Point centre = layout_->fanItemCenter(parent, index, count, offset, center_);
    const bool symbol = item.icon().isSymbol();
    const qsizetype lineCount = titleLines.size();
    // A title in three lines takes the subtitle's row.
    const bool subtitleShown = item.sublabel.has_value() && lineCount < 3;
    const FanTextRows rows = fanTextRows(item.sublabel.has_value(), lineCount);
    // A title in two lines sits where a title with a subtitle does.
    const bool sub = item.sublabel.has_value() || lineCount > 1;
    // Example with labels on: a symbol and a one-line title alone rise 13·s. A symbol with a
    // subtitle rises 20·s. A symbol with a two-line title and no subtitle rises 20·s plus iconLift
    // 6, giving 26·s. With labels off, icons rise only 2·s or 3·s.
    const double raise =
        s * (showLabels ? (symbol ? (sub ? 20 : 13) : (sub ? 22 : 16)) + rows.iconLift
                        : (symbol ? 2 : 3));
    const QPointF iconCentre(centre.x, centre.y - raise);
    const QImage icon = itemIcon(item);
    // A null icon adds no layer; layer order in fan_ is not used for lookup.
    if (!icon.isNull())
        fan_->addSublayer(makeIcon(icon, iconCentre, rasterScale_));
    // An accent dot placed below and to the right of the icon, since y grows downward.
    if (item.showsRunningDot) {
        auto dot = std::make_shared<ShapeLayer>();
        dot->setFrame(QRectF(QPointF(0, 0), size_));
        dot->setPath(circle(iconCentre + QPointF(13 * s, 11 * s), 2.5 * s));
        dot->setFillColor(t.accent);
        fan_->addSublayer(dot);
    }

    const double top = centre.y + rows.titleTop * s;
    // The band is fitted at the title's row for its line count, so every line of one item shares
    // the same width and centre.
    const FanTextFit band = FanTextFit::fit(path, centre.x, top, titleBandHeight(lineCount) * s, s);
    const auto titleLine = [&](const QString& text, double lineTop) {
        auto line = makeText(text, dialFont(titlePoints * title.size * s, QFont::Medium));
        line->setForegroundColor(t.ink);
        line->setFrame(QRectF(band.centerX - band.width / 2, lineTop, band.width, 16 * s));
        line->setHidden(!showLabels);
        fan_->addSublayer(line);
        return line;
    };
    // value(0) yields an empty text when there are no lines, so every item still gets a first-line
    // layer.
    fanLabels_.push_back(titleLine(titleLines.value(0), top));
    std::vector<std::shared_ptr<TextLayer>> further;
    for (qsizetype line = 1; line < lineCount; ++line)
        further.push_back(titleLine(titleLines[line], top + double(line) * titleLinePitch * s));
    // Pushed even when empty, keeping the per-item vectors aligned.
    fanLabelFurtherLines_.push_back(std::move(further));

    if (subtitleShown) {
        const double subTop = centre.y + rows.subtitleTop * s;
        // The subtitle gets its own fit at its row, which may be narrower than the title's band.
        const FanTextFit fit = FanTextFit::fit(path, centre.x, subTop, subtitleHeight * s, s);
        auto subtitle = makeText(*item.sublabel, dialFont(9 * s));
        subtitle->setForegroundColor(t.muted);
        subtitle->setFrame(QRectF(fit.centerX - fit.width / 2, subTop, fit.width, 14 * s));
        subtitle->setHidden(!showLabels);
        fan_->addSublayer(subtitle);
    }
}

// Animates every fan item's colours over restyleDuration. No item, or an index past the fan,
// returns all items to rest.
void RadialScene::highlightFanItem(std::optional<int> item) {
    Transaction restyle;
    restyle.setDuration(restyleDuration);
    const VellaroTheme& t = style_.theme;
    for (int i = 0; i < int(fanShapes_.size()); ++i) {
        const bool lit = item == i;
        ShapeLayer& shape = *fanShapes_[std::size_t(i)];
        shape.setFillColor(lit ? style_.surface.hover : style_.surface.fill);
        shape.setStrokeColor(lit ? t.accent : style_.surface.stroke);
        shape.setLineWidth(lit ? 1.4 : 1.0);
        fanLabels_[std::size_t(i)]->setForegroundColor(lit ? t.inkHover : t.ink);
        for (const auto& line : fanLabelFurtherLines_[std::size_t(i)])
            line->setForegroundColor(lit ? t.inkHover : t.ink);
    }
}

void RadialScene::showFan(bool reveal) {
    {
        // Unhiding and full opacity are set at once; only the reveal below animates.
        const auto quiet = Transaction::withoutAnimation();
        fan_->setHidden(false);
        fan_->setOpacity(1);
    }
    if (!reveal)
        return;
    // Clearing old animations lets a second reveal start its fade from the beginning.
    fan_->removeAllAnimations();
    fan_->addAnimation(fanFadeKey, DialTiming::fade(0.15, DialTiming::easeOut()));
    if (!style_.reduceMotion)
        fan_->addAnimation(fanScaleKey, DialTiming::grow(0.965, 0.15, DialTiming::easeOut()));
}

// The layers stay, so showFan(false) can bring the same fan back without a rebuild.
void RadialScene::hideFan() {
    const auto quiet = Transaction::withoutAnimation();
    fan_->setHidden(true);
}

void RadialScene::releaseHiddenFan() {
    // Does nothing before build or while the fan is visible.
    if (!fan_ || isFanShown())
        return;
    const auto quiet = Transaction::withoutAnimation();
    clearFan();
}

void RadialScene::clearFan() {
    // Works before build too, while fan_ is still null; the bookkeeping vectors are emptied either
    // way.
    if (fan_)
        fan_->removeAllSublayers();
    fanShapes_.clear();
    fanLabels_.clear();
    fanLabelFurtherLines_.clear();
    fanParent_.reset();
    fanCount_ = 0;
}

bool RadialScene::isFanShown() const {
    return fan_ && !fan_->isHidden();
}

// Crossfades the logo mark and the back sign over restyleDuration. With no section, the back sign
// keeps its last picture but fades out.
void RadialScene::setCore(std::optional<SectionKind> openSection) {
    openSection_ = openSection;
    Transaction restyle;
    restyle.setDuration(restyleDuration);
    // Rendered at 16 points here, while refresh renders the same icon at 18.
    if (openSection)
        setImage(*backIcon_, symbolImage(sectionSymbol(*openSection), 16, style_.theme.ink));
    mark_->setOpacity(openSection ? 0 : 1);
    back_->setOpacity(openSection ? 1 : 0);
}

void RadialScene::bloom() {
    // Clearing first restarts the bloom each time it is called.
    wedges_->removeAllAnimations();
    // The wedges fade with overshoot over 0.22 and grow from 0.9. The core takes a shorter 0.175
    // easing from 0.82. Reduced motion keeps only the fades.
    wedges_->addAnimation(bloomFadeKey, DialTiming::fade(0.22, DialTiming::overshoot()));
    if (!style_.reduceMotion)
        wedges_->addAnimation(bloomScaleKey, DialTiming::grow(0.9, 0.22, DialTiming::overshoot()));
    coreGroup_->removeAllAnimations();
    coreGroup_->addAnimation(bloomFadeKey, DialTiming::fade(0.175, DialTiming::easeOut()));
    if (!style_.reduceMotion)
        coreGroup_->addAnimation(bloomScaleKey,
                                 DialTiming::grow(0.82, 0.175, DialTiming::easeOut()));
}

// The union of every wedge (empty slots included), the core disc and, when shown, the fan's items.
// Before any build the path is empty.
QPainterPath RadialScene::materialShapes() const {
    QPainterPath shapes;
    // Winding fill, so places where shapes overlap stay filled instead of cancelling out.
    shapes.setFillRule(Qt::WindingFill);
    if (!layout_)
        return shapes;
    for (int i = 0; i < int(groups_.size()); ++i)
        shapes.addPath(toPainterPath(layout_->wedgePath(i, center_)));
    shapes.addPath(circle(qt(center_), layout_->coreRadius));
    if (fanParent_ && isFanShown()) {
        // A shown fan with no items still contributes one item's outline: the path for item 0 of
        // 1.
        const int k = std::max(fanCount_, 1);
        for (int i = 0; i < k; ++i)
            shapes.addPath(
                toPainterPath(layout_->fanItemPath(*fanParent_, i, k, fanOffset_, center_)));
    }
    return shapes;
}

} // namespace vellaro
