/*
 * Lays out one pinned app as a row and turns its buttons into requests. The chevrons emit
 * moveRequested with a step of -1 or +1, and the "✕" emits unpinRequested; whoever listens does
 * the moving or unpinning. AppsPaneFilter decides, from the row's index and the list's count,
 * whether each chevron can be pressed and how opaque the row is, once at construction.
 */
#include "windows/settings/panes/PinnedAppRow.h"

#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"
#include "windows/settings/kit/ChevronButton.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/panes/AppsPaneFilter.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace vellaro {

PinnedAppRow::PinnedAppRow(const Pal& pal, const AppsPaneSource::PinnedEntry& entry,
                           std::size_t index, std::size_t count, QWidget* parent)
    : KitWidget(pal, parent), bundleID_(entry.bundleID),
      opacity_(AppsPaneFilter::rowOpacity(index)),
      up_(new ChevronButton(pal, QStringLiteral("chevron.up"), AppsPaneFilter::canMoveUp(index),
                            this)),
      down_(new ChevronButton(pal, QStringLiteral("chevron.down"),
                              AppsPaneFilter::canMoveDown(index, count), this)),
      unpin_(new VelChipButton(pal, {.danger = true, .label = QStringLiteral("✕")}, this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(9);
    auto* icon = new QLabel(this);
    icon->setFixedSize(22, 22);
    // With no icon the label stays empty but keeps its 22×22 size, so names still line up.
    if (!entry.icon.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // Scales to device pixels so the icon stays sharp. At a ratio of 2 the image becomes 44×44
        // and, with its ratio set, is still drawn in 22×22 logical pixels.
        QImage scaled = entry.icon.scaled(qRound(22 * ratio), qRound(22 * ratio),
                                          Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        icon->setPixmap(QPixmap::fromImage(scaled));
    }
    line->addWidget(icon);
    line->addWidget(new PanelText(pal, entry.name, KitPaint::font(12.5), &Pal::ink, this), 1);
    line->addWidget(up_);
    line->addWidget(down_);
    line->addWidget(unpin_);
    // A row at full opacity gets no graphics effect at all.
    if (opacity_ < 1.0) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(opacity_);
        setGraphicsEffect(effect);
    }
    connect(up_, &ChevronButton::clicked, this, [this] { Q_EMIT moveRequested(-1); });
    connect(down_, &ChevronButton::clicked, this, [this] { Q_EMIT moveRequested(+1); });
    // Signal to signal: the click is forwarded as unpinRequested with nothing added.
    connect(unpin_, &VelChipButton::clicked, this, &PinnedAppRow::unpinRequested);
}

} // namespace vellaro
