/*
 * Implements the dial widget, which draws the ring and fan through a layer scene and turns input
 * into menu events. It serves three roles: Presenter and Content for RadialBehavior, which owns
 * the menu state and calls back here to restyle wedges, build fans and show the preview card, and
 * host for DialDragEditor, which in preview mode turns presses and drags into arrangement edits.
 * Mouse and key input becomes MenuEvents hit-tested against the current layout, with ghost slots
 * mapped back to sections. paintEvent draws only the material backdrop; the scene hangs from the
 * child LayerHostWidget's root layer, and renderImage composes both off screen.
 */
#include "features/dial/RadialMenuView.h"

#include "features/dial/DialDragEditor.h"
#include "features/dial/DialSlots.h"
#include "features/dial/DialTiming.h"
#include "features/dial/FanPreviewCard.h"
#include "features/dial/Logging.h"
#include "model/EffectiveSections.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "model/VellaroTheme.h"
#include "platform/layers/LayerHostWidget.h"
#include "platform/layers/ShapeCoverageCache.h"
#include "platform/layers/Transaction.h"
#include "platform/session/Appearance.h"
#include "platform/session/HeapRelease.h"
#include "platform/time/Scheduler.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// A widget 20 or smaller on either side is not rebuilt on resize.
constexpr double minimumBuildSide = 20;
// Distance from a fan item's centre to the preview card's anchor, before scaling, along the ray
// away from the dial centre.
constexpr double previewAnchorDistance = 52;
// Lengths given to Transaction for hover and selection restyles.
constexpr double hoverDuration = 0.17;
constexpr double selectionDuration = 0.14;
// About one frame at 60 Hz between fade-in repaints.
constexpr auto frameInterval = std::chrono::milliseconds(16);

// A count that standard rejects falls back to six slots, so the view always has a layout to draw
// and hit-test.
RadialLayout layoutFor(std::size_t slots, double scale) {
    const auto layout = RadialLayout::standard(std::int64_t(slots));
    return (layout ? *layout : *RadialLayout::standard(6)).scaled(scale);
}

} // namespace

RadialMenuView::RadialMenuView(QSize size, double scale, bool previewMode, const Services& services,
                               QWidget* parent)
    : QWidget(parent), previewMode_(previewMode), settings_(services.settings),
      dataSource_(services.dataSource), scheduler_(services.scheduler),
      appearance_(services.appearance), scale_(scale),
      sections_(effectiveSections(services.settings.settings())),
      layout_(layoutFor(sections_.size(), scale)),
      content_(new LayerHostWidget(services.scheduler, this)),
      backdrop_(MaterialBackdrop::modeFor(previewMode, services.compositing), services.scheduler),
      card_(std::make_unique<FanPreviewCard>(services.compositing)) {
    // The view passes itself as Presenter, Content and editor host, so behavior_ and editor_ call
    // back into this object; the destructor resets both explicitly before the remaining members
    // are destroyed.
    Presenter& presenter = *this;
    Content& content = *this;
    behavior_ = std::make_unique<RadialBehavior>(previewMode, presenter, content, settings_,
                                                 scheduler_, services.haptics);
    DialDragEditorHost& host = *this;
    editor_ = std::make_unique<DialDragEditor>(host, settings_, dataSource_);
    // Forwarded through lambdas, so the host's onExecute and onDismiss can be set or replaced at
    // any time without touching behavior_.
    behavior_->onExecute = [this](Index section, Index item) {
        if (onExecute)
            onExecute(section, item);
    };
    behavior_->onDismiss = [this] {
        if (onDismiss)
            onDismiss();
    };
    resize(size);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The layer host ignores the mouse, so presses and moves reach this widget's handlers.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setGeometry(rect());
    content_->rootLayer()->addSublayer(scene_.root());
    backdrop_.onBlurred = [this] { update(); };

    // Built at the construction size; resizeEvent rebuilds when the size changes.
    scene_.build(layout_, DialSlots::make(sections_, ghostIndex_), QSizeF(size), scale_,
                 settings_.settings().showLabels);
    refreshAppearance();

    connect(&appearance_, &Appearance::changed, this, [this] { refreshAppearance(); });
    // Any data change redraws an open fan in place.
    dataObserver_ = dataSource_.addObserver([this] { behavior_->contentDidChange(); });
}

RadialMenuView::~RadialMenuView() {
    // The pending fade tick captures this, so it is cancelled first, and the observer is removed
    // so the data source stops calling into the view.
    if (fadeTick_)
        scheduler_.cancel(*fadeTick_);
    dataSource_.removeObserver(dataObserver_);
    editor_.reset();
    behavior_.reset();
}

void RadialMenuView::send(const MenuEvent& event) {
    behavior_->send(event);
}

// Settings ------------------------------------------------------------------

bool RadialMenuView::isDark() const {
    return VellaroTheme::isDark(settings_.settings(), appearance_.colorScheme());
}

RadialSurface RadialMenuView::surface() const {
    const auto& settings = settings_.settings();
    const auto theme = VellaroTheme::forSettings(settings, appearance_.colorScheme());
    // The material is settled from the settings' forceOpaque and the system's reduce-transparency
    // choice before the surface is made.
    const auto material = RadialSurface::effectiveMaterial(settings.material, settings.forceOpaque,
                                                           appearance_.reduceTransparency());
    return RadialSurface::make(material, isDark(), theme);
}

QColor RadialMenuView::accent() const {
    return VellaroTheme::forSettings(settings_.settings(), appearance_.colorScheme()).accent;
}

RadialScene::Style RadialMenuView::style() const {
    return {VellaroTheme::forSettings(settings_.settings(), appearance_.colorScheme()), surface(),
            appearance_.reduceMotion()};
}

std::optional<int> RadialMenuView::slotOfSection(std::optional<Index> section) const {
    if (!section)
        return std::nullopt;
    // Sections and slots differ only while a ghost slot is shown; DialSlots maps one to the other.
    return DialSlots::slotOf(int(*section), int(sections_.size()), ghostIndex_);
}

std::optional<int> RadialMenuView::selectedSlot() const {
    return slotOfSection(selectedIndex_);
}

void RadialMenuView::refreshAppearance() {
    // One restyle without animation, the open fan and its highlight included.
    const auto quiet = Transaction::withoutAnimation();
    scene_.refresh(style(), activeSlot(), selectedSlot());
    // An open fan is built again at the current offset and its hovered item highlighted again, so
    // the restyle covers it too.
    if (const auto section = state().submenuSection()) {
        const auto hover = state().submenuHover();
        scene_.buildFan(int(*section), currentFanItems(), fanOffset_,
                        settings_.settings().showLabels);
        scene_.highlightFanItem(hover ? std::optional<int>(int(*hover)) : std::nullopt);
    }
    update();
}

void RadialMenuView::reload(std::optional<double> scale) {
    const double factor = scale.value_or(scale_);
    const auto& settings = settings_.settings();
    const auto list = effectiveSections(settings);
    // Same scale and sections: an unchanged label setting only restyles and refreshes the fan, a
    // changed one rebuilds in place. A new scale or section list clears selection, ghost and
    // interaction before rebuilding, since old indices may name other sections.
    if (factor == scale_ && list == sections_) {
        if (settings.showLabels == scene_.builtShowLabels()) {
            refreshAppearance();
            behavior_->contentDidChange();
        } else {
            rebuildLayers();
        }
        update();
        return;
    }
    scale_ = factor;
    sections_ = list;
    layout_ = layoutFor(sections_.size(), scale_);
    selectedIndex_.reset();
    ghostIndex_.reset();
    resetInteraction();
    rebuildLayers();
}

void RadialMenuView::rebuildLayers() {
    // The scene is rebuilt from scratch, then what the state shows is restored: the highlighted
    // wedge without animation and an open fan at a freshly computed offset.
    scene_.build(layout_, DialSlots::make(sections_, ghostIndex_), QSizeF(size()), scale_,
                 settings_.settings().showLabels);
    refreshAppearance();
    const MenuState& s = state();
    // A hovered ring section wins; otherwise the open fan's section stays highlighted.
    const auto highlighted = slotOfSection(s.rootHover() ? s.rootHover() : s.submenuSection());
    if (highlighted) {
        const auto quiet = Transaction::withoutAnimation();
        scene_.styleWedge(*highlighted, true);
    }
    // Skips a state whose section no longer fits the list; showFan is passed false here, where a
    // reveal passes true.
    if (const auto section = s.submenuSection(); section && *section < Index(sections_.size())) {
        fanOffset_ = computeFanOffset(*section);
        behavior_->contentDidChange();
        scene_.showFan(false);
        scene_.setCore(sections_[std::size_t(*section)]);
    }
    update();
}

void RadialMenuView::resetInteraction() {
    editor_->resetInteraction();
    behavior_->resetInteraction();
}

void RadialMenuView::panelDidHide() {
    behavior_->panelDidHide();
    releaseCaches();
}

void RadialMenuView::warmUp() {
    // Runs only while hidden; with no screen the ratio falls back to 1.
    if (isVisible())
        return;
    const double ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    renderImage(ratio);
    // A backdrop's blur too, if the host gave one: its thread keeps what it
    // allocates for the next.
    backdrop_.startBlur();
    releaseCaches();
}

void RadialMenuView::releaseCaches() {
    // What only serves while the dial is up: the screen's picture, a hidden
    // fan, shapes and shadows the dial at rest does not draw, offscreen
    // buffers. The next opening draws from what is left.
    backdrop_.release();
    scene_.releaseHiddenFan();
    content_->renderer().releaseCaches();
    ShapeCoverageCache::processWide().releaseUnused();
    releaseFreeHeap();
}

void RadialMenuView::selectSection(std::optional<SectionKind> section) {
    std::optional<int> index;
    if (section) {
        // A section missing from the list selects nothing, and an unchanged selection returns
        // before any restyle.
        const auto it = std::find(sections_.begin(), sections_.end(), *section);
        if (it != sections_.end())
            index = int(it - sections_.begin());
    }
    if (index == selectedIndex_)
        return;
    const auto previous = selectedSlot();
    selectedIndex_ = index;
    const auto next = selectedSlot();
    scene_.setSelectedSlot(next);
    Transaction restyle;
    restyle.setDuration(selectionDuration);
    const auto active = activeSlot();
    // Only the old and new slots restyle, in one transaction of selectionDuration; a slot that is
    // also active keeps its active look.
    for (const auto slot : {previous, next})
        if (slot)
            scene_.styleWedge(*slot, slot == active);
}

const std::vector<MenuItem>& RadialMenuView::currentFanItems() const {
    // While the editor drags fan items its override is shown and hit-tested ahead of the
    // behavior's list.
    if (const auto& dragged = editor_->fanItemsOverride())
        return *dragged;
    return behavior_->currentFanItems();
}

bool RadialMenuView::contextMenuOpen() const {
    return editor_->contextMenuOpen();
}

void RadialMenuView::updateLibraryDrag(std::optional<QPointF> point) {
    editor_->updateLibraryDrag(point);
}

void RadialMenuView::setLibraryDropTarget(std::optional<int> swap, std::optional<int> ghost) {
    editor_->setLibraryDropTarget(swap, ghost);
}

bool RadialMenuView::dropLibrarySection(SectionKind section) {
    return editor_->dropLibrarySection(section);
}

// Editor's host -------------------------------------------------------------

void RadialMenuView::showArrangement(const std::vector<SectionKind>& sections,
                                     std::optional<int> gap) {
    // A gap adds a slot: five sections with a gap lay out six slots. A count that standard rejects
    // leaves the view unchanged.
    const auto slots = Index(sections.size()) + (gap ? 1 : 0);
    if (slots != layout_.sectionCount) {
        const auto layout = RadialLayout::standard(slots);
        if (!layout)
            return; // never fewer than two nor more than seven slots
        layout_ = layout->scaled(scale_);
    }
    ghostIndex_ = gap;
    // A changed section count resets the interaction, since open indices could name other
    // sections.
    if (sections.size() != sections_.size())
        resetInteraction();
    sections_ = sections;
    rebuildLayers();
}

void RadialMenuView::forgetSelection() {
    // Clears the selection without the restyle that selectSection runs.
    selectedIndex_.reset();
    scene_.setSelectedSlot(std::nullopt);
}

ShapeLayer* RadialMenuView::fanShape(Index item) const {
    const auto& shapes = scene_.fanShapes();
    // Out-of-range items return null instead of indexing past the built shapes.
    if (item < 0 || item >= Index(shapes.size()))
        return nullptr;
    return shapes[std::size_t(item)].get();
}

void RadialMenuView::redrawFan(Index section, const std::vector<MenuItem>& items,
                               std::optional<Index> hover) {
    // Keeps fanOffset_, so the editor redraws the fan where it is.
    scene_.buildFan(int(section), items, fanOffset_, settings_.settings().showLabels);
    highlightFanItem(hover);
    update();
}

void RadialMenuView::previewTapped(std::optional<SectionKind> section) {
    if (onPreviewTap)
        onPreviewTap(section);
}

void RadialMenuView::arrangementEdited(const QString& message, std::function<void()> undo) {
    if (onArrangementEdit)
        onArrangementEdit(message, std::move(undo));
}

void RadialMenuView::firstDragEnded() {
    if (onFirstDrag)
        onFirstDrag();
}

// Presenter -----------------------------------------------------------------

void RadialMenuView::bloom() {
    scene_.bloom();
}

void RadialMenuView::hoverChanged(std::optional<Index> previous, std::optional<Index> next) {
    // Both wedges restyle in one eased transaction; an index with no slot is skipped.
    Transaction hover(hoverDuration, DialTiming::easeOut());
    if (const auto slot = slotOfSection(previous))
        scene_.styleWedge(*slot, false);
    if (const auto slot = slotOfSection(next))
        scene_.styleWedge(*slot, true);
}

void RadialMenuView::showFan(Index section, const std::vector<MenuItem>& items, FanChange change) {
    // A reveal or swap recomputes the offset for its section; a redraw keeps the old one so the
    // fan stays put.
    if (change != FanChange::redraw)
        fanOffset_ = computeFanOffset(section);
    scene_.buildFan(int(section), items, fanOffset_, settings_.settings().showLabels);
    if (change == FanChange::reveal)
        scene_.showFan(true);
    update();
}

void RadialMenuView::highlightFanItem(std::optional<Index> item) {
    scene_.highlightFanItem(item ? std::optional<int>(int(*item)) : std::nullopt);
}

void RadialMenuView::closeFan() {
    // The card goes away with the fan.
    card_->hide();
    scene_.hideFan();
    update();
}

void RadialMenuView::setCore(std::optional<Index> openSection) {
    std::optional<SectionKind> kind;
    // An out-of-range section clears the core just as nullopt does.
    if (openSection && *openSection >= 0 && *openSection < Index(sections_.size()))
        kind = sections_[std::size_t(*openSection)];
    scene_.setCore(kind);
}

void RadialMenuView::showPreview(Index position) {
    const auto section = state().submenuSection();
    const auto& items = currentFanItems();
    // Called from the behavior's timer, so visibility, state and index are checked again here.
    if (!isVisible() || !section || position < 0 || position >= Index(items.size()))
        return;
    const QPointF c = center();
    const Point q =
        layout_.fanItemCenter(*section, position, Index(items.size()), fanOffset_, {c.x(), c.y()});
    const QPointF toItem(q.x - c.x(), q.y - c.y());
    // The max with 1 keeps an item at the centre from dividing by zero. E.g. an item 100 to the
    // right of centre at scale 1 gives direction (1, 0) and an anchor 152 to the right.
    const double d = std::max(1.0, std::hypot(toItem.x(), toItem.y()));
    const QPointF u = toItem / d;
    const QPointF anchor = QPointF(q.x, q.y) + u * (previewAnchorDistance * scale_);
    const auto theme = VellaroTheme::forSettings(settings_.settings(), appearance_.colorScheme());
    QColor border = theme.accent;
    border.setAlphaF(0.35f);
    const FanPreviewCard::Colors colors{
        border, isDark() ? QColor(0, 0, 0, 71) : QColor(255, 255, 255, 71), theme.ink, theme.muted};
    card_->show(items[std::size_t(position)], colors, mapToGlobal(anchor), u);
}

void RadialMenuView::hidePreview() {
    card_->hide();
}

// Content -------------------------------------------------------------------

MenuConfiguration RadialMenuView::configuration() {
    return dataSource_.menuConfiguration();
}

std::vector<MenuItem> RadialMenuView::items(Index section) {
    // As in currentFanItems, a dragged override wins whatever the section; an unknown section
    // yields no items.
    if (const auto& dragged = editor_->fanItemsOverride())
        return *dragged;
    if (section < 0 || section >= Index(sections_.size()))
        return {};
    return dataSource_.items(sections_[std::size_t(section)]);
}

double RadialMenuView::computeFanOffset(Index section) const {
    QScreen* screen = isVisible() ? this->screen() : nullptr;
    // Without a visible window on a screen the offset is 0; otherwise the screen's available area
    // goes to the layout in widget coordinates, with the section's item count from the
    // configuration.
    if (!screen || section < 0 || section >= Index(sections_.size()))
        return 0;
    const QRect visible = screen->availableGeometry();
    const QPoint topLeft = mapFromGlobal(visible.topLeft());
    const Rect rect{double(topLeft.x()), double(topLeft.y()), double(visible.width()),
                    double(visible.height())};
    const auto count = dataSource_.menuConfiguration().itemCount(section);
    const QPointF c = center();
    return layout_.fanOffset(section, count, {c.x(), c.y()}, rect);
}

// Input ---------------------------------------------------------------------

QString RadialMenuView::describe(const MenuState& state) {
    // Text for the key log only.
    switch (state.kind()) {
    case MenuState::Kind::root:
        return state.rootHover()
                   ? QStringLiteral("ring, section %1 hovered").arg(*state.rootHover())
                   : QStringLiteral("ring");
    case MenuState::Kind::submenu:
        return QStringLiteral("fan of section %1 open").arg(*state.submenuSection());
    case MenuState::Kind::closed:
        return QStringLiteral("closed");
    }
    return {};
}

RadialHit RadialMenuView::hit(QPointF point) const {
    std::optional<FanContext> fan;
    // With a fan open the hit test also covers fan items; the count floors at 1 for an empty fan.
    if (const auto section = state().submenuSection())
        fan = FanContext{*section, std::max<Index>(Index(currentFanItems().size()), 1), fanOffset_};
    const QPointF c = center();
    const RadialHit hit = layout_.hitTest({point.x(), point.y()}, {c.x(), c.y()}, fan);
    if (hit.kind() != RadialHit::Kind::wedge || !ghostIndex_)
        return hit;
    // The layout counts slots; with a ghost slot shown they are not sections.
    const auto section = DialSlots::sectionAt(int(hit.index()), int(sections_.size()), ghostIndex_);
    // The ghost's slot maps to no section and reports as a gap.
    return section ? RadialHit::wedge(*section) : RadialHit::gap();
}

void RadialMenuView::pointerAt(QPointF point) {
    send(MenuEvent::pointerMoved(hit(point)));
}

void RadialMenuView::mouseMoveEvent(QMouseEvent* event) {
    // In preview mode an editor drag takes the move, so the menu does not hover under it.
    if (previewMode_ && editor_->drag(event->position()))
        return;
    send(MenuEvent::pointerMoved(hit(event->position())));
}

void RadialMenuView::mousePressEvent(QMouseEvent* event) {
    // A click acts on release; in the console's preview a press may start a drag.
    event->accept();
    // The right button opens the editor's context menu in both modes.
    if (event->button() == Qt::RightButton)
        editor_->contextMenu(event->position(), event->globalPosition().toPoint());
    else if (event->button() == Qt::LeftButton && previewMode_)
        editor_->press(event->position());
}

void RadialMenuView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (previewMode_) {
        editor_->release(event->position());
        return;
    }
    // Outside preview mode a left release is the primary action on whatever lies under it.
    send(MenuEvent::primaryAction(hit(event->position())));
}

void RadialMenuView::leaveEvent(QEvent*) {
    // While a wedge is being dragged, leaving the widget sends nothing, so the menu state holds
    // mid-drag.
    if (editor_->wedgeDragActive())
        return;
    send(MenuEvent::pointerMoved(RadialHit::outside()));
}

void RadialMenuView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (previewMode_)
            editor_->confirm();
        else
            send(MenuEvent::confirm());
        break;
    case Qt::Key_Escape:
        // On the preview's bare ring Escape is the window's: it closes the
        // console. An open fan steps back to the ring first.
        if (previewMode_ && !state().submenuSection()) {
            QWidget::keyPressEvent(event);
            break;
        }
        send(MenuEvent::escape());
        break;
    // Right and Down step one way round the ring, Left and Up the other.
    case Qt::Key_Right:
    case Qt::Key_Down:
        send(MenuEvent::rotate(1));
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        send(MenuEvent::rotate(-1));
        break;
    default:
        // Other keys go to QWidget and are not logged.
        QWidget::keyPressEvent(event);
        return;
    }
    qCDebug(lcRadial).noquote() << "dial key" << QKeySequence(event->key()).toString() << "->"
                                << describe(state());
}

// Display -------------------------------------------------------------------

void RadialMenuView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
    const QSizeF now(size());
    // Rebuilds only when the size changed and both sides exceed 20.
    if (now.width() > minimumBuildSide && now.height() > minimumBuildSide &&
        now != scene_.builtSize())
        rebuildLayers();
}

void RadialMenuView::updateRasterScale(double ratio) {
    // Non-positive ratios are ignored, and an unchanged one skips the restyle.
    if (ratio <= 0 || ratio == scene_.rasterScale())
        return;
    scene_.setRasterScale(ratio);
    refreshAppearance();
}

void RadialMenuView::paintBackdrop(QPainter& painter) {
    if (!backdrop_.paints())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    backdrop_.paint(painter, size(), scene_.materialShapes(), surface().blur);
}

void RadialMenuView::paintEvent(QPaintEvent*) {
    // Checked on every paint, so moving to a screen of another density restyles before drawing.
    updateRasterScale(devicePixelRatioF());
    QPainter painter(this);
    paintBackdrop(painter);
    frameDrawn();
}

void RadialMenuView::frameDrawn() {
    // The backdrop's blur starts once this frame is on its way to the
    // screen: the worker must not hold the first frame back.
    if (backdrop_.blurPending())
        QMetaObject::invokeMethod(
            this, [this] { backdrop_.startBlur(); }, Qt::QueuedConnection);
    // The blurred backdrop fading in needs frames of its own once the
    // opening's animations have ended.
    if (backdrop_.fadingIn() && !fadeTick_)
        fadeTick_ = scheduler_.schedule(frameInterval, [this] {
            // Cleared before update, so the next paint's frameDrawn can schedule the following
            // tick while the fade lasts.
            fadeTick_.reset();
            update();
        });
}

QImage RadialMenuView::renderImage(double devicePixelRatio,
                                   std::optional<Scheduler::TimePoint> time) {
    updateRasterScale(devicePixelRatio);
    // The image is sized in device pixels and starts transparent; e.g. 300 x 300 at ratio 2 gives
    // 600 x 600. The backdrop goes first, then the layer tree at `time` or now.
    QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintBackdrop(painter);
    content_->renderer().render(painter, *content_->rootLayer(), time.value_or(scheduler_.now()));
    frameDrawn();
    return image;
}

} // namespace vellaro
