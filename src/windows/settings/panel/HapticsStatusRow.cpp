/*
 * Shows whether the mouse-haptics plug-in answers, as a status dot, a line of text and a chip. The
 * state starts as given. After that, each asynchronous reachability answer switches it between
 * active and needsSetup. A row that starts hidden stays hidden: it registers no notification
 * observer, and refresh() returns before asking. The chip's action follows the current state: a
 * test burst when active, the setup callback otherwise.
 */
#include "windows/settings/panel/HapticsStatusRow.h"

#include "platform/haptics/MouseHapticsClient.h"
#include "platform/session/Notifications.h"
#include "ui/KitPaint.h"
#include "ui/VelChipButton.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/kit/StatusDot.h"

#include <QHBoxLayout>

namespace vellaro {

HapticsStatusRow::HapticsStatusRow(const Pal& pal, MXHapticsState first,
                                   MouseHapticsClient& haptics, Notifications& notifications,
                                   std::function<void()> showSetup, QWidget* parent)
    : KitWidget(pal, parent), state_(first), haptics_(haptics), showSetup_(std::move(showSetup)),
      dot_(new StatusDot(first == MXHapticsState::active, this)),
      label_(new PanelText(pal, QString(), KitPaint::font(11), &Pal::muted, this)),
      chip_(new VelChipButton(pal, {}, this)) {
    label_->setWrapping(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(chip_, 0, Qt::AlignVCenter);
    connect(chip_, &VelChipButton::clicked, this, [this] {
        // In needsSetup with no setup callback the chip does nothing; setState() shows it disabled
        // in that case.
        if (state_ == MXHapticsState::active)
            haptics_.sendTestBurst();
        else if (showSetup_)
            showSetup_();
    });
    // Only rows that can be shown observe the change notification. While the row is not visible
    // the notification is ignored, and the next showEvent() asks again.
    if (first != MXHapticsState::hidden)
        notifications.observe(QLatin1String(changedNotification), this, [this](QObject*) {
            if (isVisible())
                refresh();
        });
    setState(first);
}

void HapticsStatusRow::refresh() {
    if (state_ == MXHapticsState::hidden)
        return;
    // The answer arrives through the callback, not as a return value, so the row keeps showing its
    // previous state until then.
    haptics_.isPluginReachable(this, [this](bool reachable) {
        setState(reachable ? MXHapticsState::active : MXHapticsState::needsSetup);
    });
}

void HapticsStatusRow::setState(MXHapticsState state) {
    state_ = state;
    const bool active = state == MXHapticsState::active;
    dot_->setGood(active);
    label_->setText(active ? QStringLiteral("MX Master haptics active")
                           : QStringLiteral("MX Master haptics — one-time setup needed"));
    // The chip is disabled only when the plug-in does not answer and there is no setup callback to
    // offer.
    chip_->setLook({.disabled = !active && !showSetup_,
                    .label = active ? QStringLiteral("Test") : QStringLiteral("Set Up…")});
    // The hidden state also hides the widget itself, so the panel's column leaves no gap for it.
    setVisible(state != MXHapticsState::hidden);
}

void HapticsStatusRow::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    refresh();
}

// With clickable() and clickedAt(), this makes a click on the label text open the setup whenever a
// setup callback exists, even while the row shows the plug-in as active.
QRectF HapticsStatusRow::clickArea() const {
    return label_->geometry();
}

} // namespace vellaro
