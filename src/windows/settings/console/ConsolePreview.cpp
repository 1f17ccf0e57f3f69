#include "windows/settings/console/ConsolePreview.h"

#include "core/RadialLayout.h"
#include "ui/KitPaint.h"
#include "windows/settings/console/ConsoleToastView.h"
#include "windows/settings/console/DialPreviewHandle.h"
#include "windows/settings/kit/FloatingLabel.h"
#include "windows/settings/model/ConsoleModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

double ConsolePreview::previewScale(MenuScale scale) {
    return scaleFactor(scale) * 0.8;
}

double ConsolePreview::fittedScale(double wanted, QSizeF room) {
    // The open fans' outer edge and their shadow, at scale 1.
    static const double reach = RadialLayout::standard(6)->fanOuter() + 6;
    constexpr double smallest = 0.3;
    const double fit = std::min(room.width(), room.height()) / 2 / reach;
    // Whole hundredths: a window resized by a pixel does not rebuild the dial.
    return std::clamp(std::floor(fit * 100) / 100, std::min(smallest, wanted), wanted);
}

int ConsolePreview::dialSide(double scale) {
    // The overlay's panel holds the dial with its fans and shadows at 480
    // points per unit of scale.
    return std::max(previewSide, int(std::ceil(RadialMenuView::baseSide * scale)));
}

ConsolePreview::ConsolePreview(const Pal& pal, ConsoleModel& model,
                               const RadialMenuView::Services& services, DialPreviewHandle& handle,
                               QWidget* parent)
    : KitWidget(pal, parent), model_(model), handle_(handle),
      coach_(new FloatingLabel(pal, FloatingLabel::coachLook(), this)),
      toast_(new ConsoleToastView(pal, this)) {
    // Laid out later: until then the room is not known.
    const double scale = previewScale(model_.settings().scale);
    const int side = dialSide(scale);
    dial_ = new RadialMenuView(QSize(side, side), scale, true, services, this);
    dial_->resize(side, side);
    RadialMenuView* dial = dial_;
    // The preview never closes: a dismissal opens the ring again.
    dial->onDismiss = [weak = QPointer<RadialMenuView>(dial)] {
        if (!weak)
            return;
        weak->send(MenuEvent::open());
        weak->setFocus();
    };
    dial->onPreviewTap = [this](std::optional<SectionKind> section) {
        model_.setSelection(section);
    };
    dial->onArrangementEdit = [this](const QString& message, std::function<void()> undo) {
        model_.showToast(message, std::move(undo));
    };
    dial->onFirstDrag = [this] { model_.dismissCoach(); };
    dial->setFocusPolicy(Qt::StrongFocus);
    // The dial is the console's first focus: its canvas shows the ring.
    drawFocusRingFor(*dial);
    handle_.setView(dial);
    dial->send(MenuEvent::open());

    coach_->setText(QStringLiteral("✦ Drag a section — reorder it, or pull it off the dial"));
    coach_->setVisible(model_.showCoach());
    toast_->hide();
    coach_->raise();
    toast_->raise();

    connect(&model_, &ConsoleModel::settingsChanged, this, &ConsolePreview::settingsChanged);
    connect(&model_, &ConsoleModel::selectionChanged, this, &ConsolePreview::selectionChanged);
    // The dial keeps its scale when the coach goes (at the first drag, which
    // a rebuild would end); the next resize gives it the coach's room.
    connect(&model_, &ConsoleModel::coachChanged, this,
            [this] { coach_->setVisible(model_.showCoach()); });
    connect(&model_, &ConsoleModel::toastChanged, this, &ConsolePreview::showToast);
    connect(toast_, &ConsoleToastView::undoClicked, &model_, &ConsoleModel::undoFromToast);
}

// The handle holds the dial weakly, so nothing is left to clear.
ConsolePreview::~ConsolePreview() = default;

void ConsolePreview::selectionChanged() {
    const std::optional<SectionKind> selection = model_.selection();
    dial_->selectSection(selection);
    // A fan left open for a section no longer configured folds back into the ring.
    const std::optional<std::int64_t> fan = dial_->state().submenuSection();
    const std::vector<SectionKind>& sections = dial_->sections();
    if (fan && *fan >= 0 && *fan < std::int64_t(sections.size()) &&
        sections[std::size_t(*fan)] != selection)
        dial_->send(MenuEvent::escape());
}

void ConsolePreview::settingsChanged() {
    // A hidden console catches up once when it shows again.
    if (!isVisible()) {
        reloadWhenShown_ = true;
        return;
    }
    reloadDial();
}

void ConsolePreview::reloadDial() {
    reloadWhenShown_ = false;
    fitDial();
    reloadAt(currentScale());
}

void ConsolePreview::reloadAt(double scale) {
    dial_->reload(scale);
    if (!dial_->state().isOpen())
        dial_->send(MenuEvent::open());
    dial_->selectSection(model_.selection());
}

void ConsolePreview::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    if (reloadWhenShown_)
        reloadDial();
    dial_->setFocus();
}

void ConsolePreview::showToast() {
    const std::optional<ConsoleToast>& toast = model_.toast();
    toast_->setVisible(toast.has_value());
    if (!toast)
        return;
    toast_->setToast(toast->message, bool(toast->undo));
    placeChildren();
    toast_->raise();
}

QRectF ConsolePreview::canvasRect() const {
    return QRectF(rect()).adjusted(leadingInset, 0, 0, 0).adjusted(0.5, 0.5, -0.5, -0.5);
}

QSizeF ConsolePreview::dialRoom() const {
    const QRectF canvas = canvasRect();
    const double coachBand =
        coach_->isVisibleTo(this) ? 12 - FloatingLabel::margin + coach_->sizeHint().height() : 0;
    return {canvas.width(), canvas.height() - 2 * coachBand};
}

double ConsolePreview::currentScale() const {
    const double wanted = previewScale(model_.settings().scale);
    // Not laid out yet: the room is not known.
    if (canvasRect().isEmpty())
        return wanted;
    return fittedScale(wanted, dialRoom());
}

void ConsolePreview::fitDial() {
    const QRectF canvas = canvasRect();
    const double scale = currentScale();
    // The widget's square holds the fans' shadows too, but no more than the canvas.
    int side = dialSide(scale);
    if (!canvas.isEmpty())
        side = std::min(side, int(std::min(canvas.width(), canvas.height())));
    if (dial_->size() != QSize(side, side))
        dial_->resize(side, side);
    if (scale != dial_->scale())
        reloadAt(scale);
    placeChildren();
}

void ConsolePreview::placeChildren() {
    const QRectF canvas = canvasRect();
    QRect dial(QPoint(), dial_->size());
    dial.moveCenter(canvas.center().toPoint());
    dial_->move(dial.topLeft());
    QRect coach(QPoint(), coach_->sizeHint());
    coach.moveCenter(QPoint(int(canvas.center().x()), 0));
    coach.moveTop(int(canvas.top()) + 12 - FloatingLabel::margin);
    coach_->setGeometry(coach);
    QRect toast(QPoint(), toast_->sizeHint());
    toast.moveCenter(QPoint(int(canvas.center().x()), 0));
    toast.moveBottom(int(canvas.bottom()) - 12 + ConsoleToastView::margin);
    toast_->setGeometry(toast);
}

void ConsolePreview::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    fitDial();
}

QPainterPath ConsolePreview::focusRing() const {
    return KitPaint::roundedRect(canvasRect().adjusted(1, 1, -1, -1), 20);
}

void ConsolePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(canvasRect(), 20), pal().canvas,
                            pal().line);
}

} // namespace vellaro
