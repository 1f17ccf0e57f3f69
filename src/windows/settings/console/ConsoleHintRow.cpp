/*
 * Shows one row: an undo chip and, to its right, a painted line of guidance. follow() keeps both
 * current. It refreshes the chip's disabled look from the model's arrangement history and repaints
 * the text. It runs when history or selection changes, and once at construction. hint() picks the
 * text from the model's current selection.
 */
#include "windows/settings/console/ConsoleHintRow.h"

#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"
#include "windows/settings/model/ConsoleModel.h"

#include <QPainter>

namespace vellaro {

namespace {

constexpr int spacing = 12, bottom = 12;

QFont hintFont() {
    return KitPaint::font(11);
}

} // namespace

ConsoleHintRow::ConsoleHintRow(const Pal& pal, ConsoleModel& model, QWidget* parent)
    : KitWidget(pal, parent), model_(model),
      undo_(new VelChipButton(pal, {.label = QStringLiteral("↺ Undo")}, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click goes straight to the model; the row itself keeps no undo state.
    connect(undo_, &VelChipButton::clicked, &model_, &ConsoleModel::undoArrangement);
    connect(&model_, &ConsoleModel::historyChanged, this, &ConsoleHintRow::follow);
    connect(&model_, &ConsoleModel::selectionChanged, this, &ConsoleHintRow::follow);
    // The first call sets the chip's starting enabled state before any model signal arrives.
    follow();
}

QString ConsoleHintRow::hint() const {
    if (const std::optional<SectionKind> section = model_.selection())
        return QStringLiteral("Configuring ") + sectionTitle(*section) +
               QStringLiteral(" — “‹ Dial”, the core, or the wedge goes back");
    return QStringLiteral("Click a wedge to configure it · drag to rearrange · drag off to remove");
}

void ConsoleHintRow::follow() {
    VelChipButton::Look look = undo_->look();
    // Only the disabled flag changes; the chip's other look fields are copied back as they were.
    look.disabled = model_.arrangementHistory().empty();
    undo_->setLook(look);
    update();
}

// The row is the chip's height plus a 12-point gap below; the text is drawn within the chip's
// height and adds nothing.
QSize ConsoleHintRow::sizeHint() const {
    return QSize(undo_->sizeHint().width(), undo_->sizeHint().height() + bottom);
}

// Moving the chip left by its own margin puts its visible edge at x = 18, in line with
// ConsolePreview::leadingInset.
void ConsoleHintRow::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    // The row starts where the canvas panel does.
    undo_->move(18 - VelChipButton::margin, 0);
}

void ConsoleHintRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(hintFont());
    painter.setPen(pal().muted);
    // Starting from the chip's visible right edge (its geometry minus the margin), the text begins
    // 12 points further right, with the chip at x = 18 − margin and width w, that is 30 + w −
    // 2·margin.
    const double left = undo_->geometry().right() + 1 - VelChipButton::margin + spacing;
    painter.drawText(QRectF(left, 0, width() - left, undo_->height()),
                     Qt::AlignLeft | Qt::AlignVCenter, hint());
}

} // namespace vellaro
