/*
 * Builds the closing page of the setup assistant and keeps its status rows current. The
 * constructor lays out a title, a paragraph chosen by whether the shell has a status area, a block
 * of status rows, optional login and update switches, and the finish button. `refresh` reads
 * window access and the login entry, then rebuilds the rows through `renderRows`; it runs at
 * construction, on the first show and whenever the application becomes active. The switch handlers
 * apply a change through the login or update service and move the switch to match.
 */
#include "windows/onboarding/ReadyPage.h"

#include "model/DialFont.h"
#include "model/HotKeyText.h"
#include "model/SettingsStore.h"
#include "model/UpdateControls.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/LoginItem.h"
#include "ui/KitAccentButton.h"
#include "ui/KitSwitch.h"
#include "windows/onboarding/OnboardingKit.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingShell.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellaro {

namespace {

// A switch and its label, with a caption below the label when given; a
// disabled row is drawn faded.
QWidget* switchRow(KitSwitch* toggle, const QString& text, const Pal& pal,
                   const QString& caption = {}) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* label = new QLabel(text);
    label->setFont(widgetFont(11.5));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(pal.ink.name()));
    texts->addWidget(label);
    if (!caption.isEmpty()) {
        auto* note = new QLabel(caption);
        note->setFont(widgetFont(10));
        note->setStyleSheet(QStringLiteral("color:%1;").arg(pal.muted.name()));
        note->setWordWrap(true);
        // Its width whether the page reckons its height or lays it out (the
        // block is centred, so it gets its preferred width): a caption that
        // wraps to more lines than reckoned would be cut.
        note->setFixedWidth(300);
        texts->addWidget(note);
    }
    layout->addLayout(texts);
    // Read once, when the row is built: a toggle must be enabled or disabled before it is passed
    // here, as the update switch is, and a later change neither adds nor removes the fade.
    if (!toggle->isEnabled()) {
        auto* faded = new QGraphicsOpacityEffect(toggle);
        faded->setOpacity(0.45);
        toggle->setGraphicsEffect(faded);
    }
    return row;
}

} // namespace

ReadyPage::ReadyPage(const Pal& pal, OnboardingRootView::Services& services,
                     std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent), pal_(pal), s_(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addWidget(OnboardingKit::title(QStringLiteral("You're in Vellaro."), QString(), pal));
    // Without a status area, starting the program again is the way back in.
    layout->addWidget(OnboardingKit::paragraph(
        s_.shell.hasStatusArea()
            ? QStringLiteral("Vellaro lives in your panel — the dial is a hotkey away, and "
                             "everything can be rearranged in Settings.")
            : QStringLiteral("Vellaro runs in the background — the dial is a hotkey away, and "
                             "starting Vellaro again opens Settings, where everything can be "
                             "rearranged."),
        pal));
    // Holds only the status rows, which `renderRows` deletes and rebuilds; the switches live in
    // their own block below, so rebuilding the rows never touches them.
    rows_ = new QWidget;
    auto* rows = new QVBoxLayout(rows_);
    rows->setSpacing(9);
    rows->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(rows_, 0, Qt::AlignHCenter);

    // The rows align on their left edges; the block sits centred on the page.
    auto* switchBlock = new QWidget;
    auto* switches = new QVBoxLayout(switchBlock);
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setSpacing(6);
    if (s_.login) {
        // Starts from the login entry's current status; `refresh` sets it again each time the
        // application becomes active.
        login_ = new KitSwitch(pal, s_.login->status() == LoginItem::Status::enabled, std::nullopt);
        connect(login_, &KitSwitch::toggled, this, &ReadyPage::setLaunchAtLogin);
        switches->addWidget(switchRow(login_, QStringLiteral("Open Vellaro at login"), pal));
    }
    if (s_.updates) {
        // A copy that cannot update itself shows the switch off, and why.
        const bool updatable = s_.updates->canUpdate();
        // Built on whenever updating is possible; the first show replaces this with the value the
        // update controls report.
        update_ = new KitSwitch(pal, updatable, std::nullopt);
        update_->setEnabled(updatable);
        connect(update_, &KitSwitch::toggled, this, &ReadyPage::setAutoUpdate);
        switches->addWidget(switchRow(update_, QStringLiteral("Keep Vellaro updated automatically"),
                                      pal,
                                      updatable ? QString() : s_.updates->cannotUpdateReason()));
    }
    layout->addWidget(switchBlock, 0, Qt::AlignHCenter);
    layout->addWidget(
        OnboardingKit::primaryButton(QStringLiteral("Enter Vellaro"), pal, std::move(onFinish)), 0,
        Qt::AlignHCenter);

    // Window access and the login entry can change while the application is in the background, so
    // each return to the active state reads them anew.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refresh();
            });
    // The rows are filled here, so the page has its full height before its first show.
    refresh();
}

void ReadyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show turns on automatic downloads if unset; later shows leave the user's
    // choice alone.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    refresh();
    if (s_.updates && s_.updates->canUpdate()) {
        // `update_` exists whenever `s_.updates` does, so it can be set here without a check.
        s_.updates->enableAutomaticDownloadsIfUnset();
        update_->setOn(s_.updates->automaticallyDownloadsUpdates());
    }
}

void ReadyPage::refresh() {
    // Cached, so that `renderRows` reads it without asking the shell again.
    trusted_ = s_.shell.isTrusted();
    if (login_)
        login_->setOn(s_.login->status() == LoginItem::Status::enabled);
    renderRows();
}

QString ReadyPage::triggerText() const {
    // Only triggers that work: a hot key the desktop refused is left out.
    const VellaroSettings& settings = s_.settings.settings();
    QStringList working;
    // A mouse trigger counts only for a button number of 2 or more, and only when the shell says
    // it is armed.
    if (settings.mouseTriggerButton >= 2 && s_.shell.storedMouseTriggerIsArmed())
        working << s_.shell.mouseButtonName(settings.mouseTriggerButton);
    if (s_.shell.storedHotKeyIsRegistered())
        working << HotKeyText::shortcutText(settings.hotKeyCode, settings.hotKeyModifiers);
    // Two working triggers read as "A or B"; none gives an empty string, which `renderRows` shows
    // as no working trigger.
    return working.join(QStringLiteral(" or "));
}

void ReadyPage::renderRows() {
    // Only the direct child widgets of `rows_` are deleted; Qt drops each deleted widget from the
    // layout, so the new rows replace the old ones instead of being added below them.
    qDeleteAll(rows_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    rows_->layout()->addWidget(OnboardingKit::statusRow(
        trusted_ ? QStringLiteral("Vellaro can see your windows")
                 : QStringLiteral("Window access deferred — features will ask when needed"),
        trusted_, pal_));
    const QString triggers = triggerText();
    rows_->layout()->addWidget(OnboardingKit::statusRow(
        triggers.isEmpty() ? QStringLiteral("No trigger works yet — choose one in Settings")
                           : QStringLiteral("Trigger learned — ") + triggers,
        !triggers.isEmpty() && s_.defaults.boolValue(OnboardingProgress::rehearsedKey), pal_));
}

void ReadyPage::setLaunchAtLogin(bool on) {
    // `registerItem` and `unregisterItem` report success; on failure the switch goes back to the
    // status the login entry actually has.
    const bool done = on ? s_.login->registerItem() : s_.login->unregisterItem();
    // A refused change shows what the entry really is.
    login_->setOn(done ? on : s_.login->status() == LoginItem::Status::enabled);
}

void ReadyPage::setAutoUpdate(bool on) {
    // The switch is disabled in this case, but a toggle is still ignored here.
    if (!s_.updates->canUpdate())
        return;
    update_->setOn(on);
    s_.updates->setAutomaticallyDownloadsUpdates(on);
    // Turning downloads on also turns on checking; turning them off leaves checking as it was.
    if (on)
        s_.updates->setAutomaticallyChecksForUpdates(true);
}

} // namespace vellaro
