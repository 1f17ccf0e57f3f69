/*
 * Puts the program's mark in the desktop's status area with its menu, and turns the mark on a
 * scheduler timer. The constructor builds the menu actions, wiring each to a callback or window in
 * `Services`, then creates the tray icon and draws the first mark. It starts ticking only when a
 * status area exists. Each tick clears `markTimer_`, advances the angle, redraws and schedules the
 * next tick. `statusAreaChanged` stops or restarts that chain, and the destructor cancels any
 * pending tick and deletes the menu.
 */
#include "app/shell/StatusItem.h"

#include "app/shell/Logging.h"
#include "app/shell/SettingsConsole.h"
#include "app/shell/SetupAssistant.h"
#include "app/shell/StatusMark.h"
#include "app/shell/UpdateService.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace vellaro {

StatusItem::StatusItem(Services services, QObject* parent)
    : QObject(parent), c_(std::move(services)) {
    // The menu gets no parent, so the destructor deletes it itself.
    menu_ = new QMenu;
    QAction* open = menu_->addAction(QStringLiteral("Open Vellaro at Pointer"));
    connect(open, &QAction::triggered, this, [this] { c_.openAtPointer(); });
    // The hint line starts empty and disabled; `menuNeedsUpdate` fills in its text.
    hintItem_ = menu_->addAction(QString());
    hintItem_->setEnabled(false);
    menu_->addSeparator();

    // Windows not in this build yet keep their entries, disabled.
    QAction* settings = menu_->addAction(QStringLiteral("Settings…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Availability is read once, here; later changes to it do not re-enable or disable the entry.
    settings->setEnabled(c_.settingsConsole.isAvailable());
    connect(settings, &QAction::triggered, this, [this] { c_.settingsConsole.show(); });
    QAction* setup = menu_->addAction(QStringLiteral("Setup…"));
    setup->setEnabled(c_.setupAssistant.isAvailable());
    connect(setup, &QAction::triggered, this, [this] { c_.setupAssistant.show(true); });
    QAction* updates = menu_->addAction(QStringLiteral("Check for Updates…"));
    updates->setEnabled(c_.updates.isAvailable());
    connect(updates, &QAction::triggered, this, [this] { c_.updates.checkForUpdates(); });
    menu_->addSeparator();

    QAction* quit = menu_->addAction(QStringLiteral("Quit Vellaro"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    connect(menu_, &QMenu::aboutToShow, this, &StatusItem::menuNeedsUpdate);

    statusItem_ = new QSystemTrayIcon(this);
    statusItem_->setToolTip(QStringLiteral("Vellaro"));
    statusItem_->setContextMenu(menu_);
    // XEmbed trays show the context menu only on a right click; a left click
    // brings up the same menu.
    connect(statusItem_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Skipping the popup while the menu is already open keeps a second click from
                // reopening it.
                if (reason == QSystemTrayIcon::Trigger && !menu_->isVisible())
                    menu_->popup(QCursor::pos());
            });
    redraw();
    menuNeedsUpdate(); // the hint also shows before the first opening
    // This must be set before the check below, and `statusAreaChanged` compares against it to drop
    // repeated notices.
    hasStatusArea_ = c_.statusAreaAvailable();
    statusItem_->show();
    // Nobody sees the mark turn without a status area: no timer then.
    if (hasStatusArea_)
        scheduleTick();
    else
        qCInfo(appLog) << "No status area on this desktop; Vellaro runs on without its status item";
}

void StatusItem::statusAreaChanged(bool available) {
    // A notice that repeats the current state changes nothing.
    if (available == hasStatusArea_)
        return;
    hasStatusArea_ = available;
    if (!available) {
        if (markTimer_ != 0)
            c_.scheduler.cancel(markTimer_);
        // Resetting to 0 lets the check below start a fresh chain when a status area comes back.
        markTimer_ = 0;
        return;
    }
    // Docks the icon in the new tray.
    statusItem_->hide();
    statusItem_->show();
    // Checking first keeps two tick chains from running at once.
    if (markTimer_ == 0)
        scheduleTick();
}

StatusItem::~StatusItem() {
    if (markTimer_ != 0)
        c_.scheduler.cancel(markTimer_);
    delete menu_;
}

void StatusItem::menuNeedsUpdate() {
    hintItem_->setText(c_.hintText());
}

void StatusItem::scheduleTick() {
    markTimer_ = c_.scheduler.schedule(tickInterval, [this] {
        // The task that is firing is spent, so its id is cleared before the next one is stored,
        // and cancel is never called with it.
        markTimer_ = 0;
        advanceMark(tickStep);
        scheduleTick();
    });
}

void StatusItem::advanceMark(double step) {
    // With reduced motion the mark snaps back to rest once, and later ticks return early without
    // redrawing.
    if (c_.reduceMotion()) {
        if (markAngle_ == 0)
            return;
        markAngle_ = 0;
        redraw();
        return;
    }
    markAngle_ += step;
    // Example: 359.5 + 0.75 = 360.25 wraps to 0.25. At 0.75° every 250 ms, one full turn takes 480
    // ticks, or 120 s.
    if (markAngle_ >= 360)
        markAngle_ -= 360;
    redraw();
}

void StatusItem::redraw() {
    if (!statusItem_)
        return;
    // Without a primary screen the mark is drawn at ratio 1.
    const qreal ratio =
        qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    const QColor ink = StatusMark::inkFor(c_.panelIsDark());
    statusItem_->setIcon(QIcon(QPixmap::fromImage(StatusMark::draw(markAngle_, ink, ratio))));
}

} // namespace vellaro
