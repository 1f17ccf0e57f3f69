/*
 * Runs the rehearsal page, which lists the triggers that work as key caps and watches the
 * overlay's show and hide notifications. After the dial has been shown and then hidden, it calls
 * onDone once, closedPause later. render() rebuilds the trigger row and the outcome area from
 * scratch. It runs at construction, on every settings change and when the dial is shown. showEvent
 * reports onReached only on the first show. The destructor removes the settings observer.
 */
#include "windows/onboarding/HotkeyPage.h"

#include "model/DialFont.h"
#include "model/HotKeyText.h"
#include "platform/keptfiles/Defaults.h"
#include "ui/KitAccentButton.h"
#include "windows/onboarding/OnboardingKit.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingShell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vellaro {

namespace {

// Colours are written as #AARRGGBB, so any alpha in the palette reaches the style sheet.
// sidePadding sets only the left and right padding: 10 gives "padding:8px 10px".
QLabel* keyCap(const QString& text, const Pal& pal, int sidePadding) {
    auto* cap = new QLabel(text);
    QFont font = widgetFont(15, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    cap->setFont(font);
    cap->setObjectName(QStringLiteral("keyCap"));
    // The first arg() fills %1 to %3 and the second fills %4, because the int needs its own call.
    cap->setStyleSheet(QStringLiteral("color:%1;background:%2;border:1px solid %3;"
                                      "border-radius:9px;padding:8px %4px;")
                           .arg(pal.ink.name(QColor::HexArgb), pal.well.name(QColor::HexArgb),
                                pal.line.name(QColor::HexArgb))
                           .arg(sidePadding));
    return cap;
}

} // namespace

HotkeyPage::HotkeyPage(const Pal& pal, OnboardingRootView::Services& services,
                       std::function<void()> onReached, std::function<void()> onDone,
                       QWidget* parent)
    : QWidget(parent), pal_(pal), s_(services), onReached_(std::move(onReached)),
      onDone_(std::move(onDone)), tasks_(services.scheduler) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addWidget(OnboardingKit::title(QStringLiteral("Now open it."), QString(), pal));
    paragraph_ = OnboardingKit::paragraph(QString(), pal);
    layout->addWidget(paragraph_);
    triggerRow_ = new QWidget;
    new QHBoxLayout(triggerRow_);
    layout->addWidget(triggerRow_, 0, Qt::AlignHCenter);
    // The grabbed button is the dial's in every program: say so where it is chosen.
    mouseNote_ = OnboardingKit::paragraph(QString(), pal);
    mouseNote_->setObjectName(QStringLiteral("mouseNote"));
    mouseNote_->setFont(widgetFont(10.5));
    layout->addWidget(mouseNote_);
    outcome_ = new QWidget;
    new QVBoxLayout(outcome_);
    outcome_->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outcome_);

    s_.hub.observe(QStringLiteral("vellaroOverlayDidShow"), this,
                   [this](QObject*) { dialShown(); });
    s_.hub.observe(QStringLiteral("vellaroOverlayDidHide"), this,
                   [this](QObject*) { dialHidden(); });
    // A refused change keeps the earlier registration: re-check on every change.
    settingsObserver_ = s_.settings.addObserver([this] { render(); });
    render();
}

HotkeyPage::~HotkeyPage() {
    s_.settings.removeObserver(settingsObserver_);
}

void HotkeyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (reached_)
        return;
    // Set before the callback, so a re-show, or a show the callback itself triggers, never reports
    // twice.
    reached_ = true;
    onReached_();
}

void HotkeyPage::dialShown() {
    opened_ = true;
    // Persisted, so on a later launch resumeStep goes straight to ready instead of this page.
    s_.defaults.setValue(OnboardingProgress::rehearsedKey, true);
    render();
}

void HotkeyPage::dialHidden() {
    // A hide counts only after a show seen by this page, and only once. A dial that was already
    // open before the page existed cannot finish it.
    if (!opened_ || advanced_)
        return;
    advanced_ = true;
    // The callback runs through this page's own tasks, after a 400 ms pause.
    tasks_.after(closedPause, [this] { onDone_(); });
}

QString HotkeyPage::mouseNoteText(const QString& buttonName) {
    return QStringLiteral("While Vellaro runs, the %1 opens the dial in every program, a "
                          "browser's too. Choose another button, or none, in Settings.")
        .arg(buttonName);
}

QString HotkeyPage::noTriggerText() {
    return QStringLiteral("No trigger can open the dial right now. Choose another in Settings — "
                          "the button below opens it.");
}

void HotkeyPage::render() {
    const VellaroSettings& settings = s_.settings.settings();
    // Qt takes a widget out of its layout when the widget is deleted, so the row is empty before
    // it is refilled.
    qDeleteAll(triggerRow_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* row = static_cast<QHBoxLayout*>(triggerRow_->layout());
    row->setContentsMargins(0, 0, 0, 0);
    // Only triggers that work are offered: a button another program holds is
    // left out, and a refused key's caps stand with the warning instead.
    const bool mouseWorks =
        settings.mouseTriggerButton >= 2 && s_.shell.storedMouseTriggerIsArmed();
    const bool keyWorks = s_.shell.storedHotKeyIsRegistered();
    // "Press one" above no trigger that works would send the person
    // pressing keys that do nothing.
    paragraph_->setText(
        opened_ ? QStringLiteral("There it is — that's the whole app.")
        : !keyWorks && !mouseWorks
            ? noTriggerText()
            : QStringLiteral(
                  "This is the whole app: press one and the dial blooms at your cursor."));
    mouseNote_->setVisible(mouseWorks);
    // A button's name is long: narrower caps keep the row within the page.
    const int padding = mouseWorks ? 10 : 14;
    row->setSpacing(mouseWorks ? 6 : 8);
    if (mouseWorks) {
        mouseNote_->setText(mouseNoteText(s_.shell.mouseButtonName(settings.mouseTriggerButton)));
        QLabel* chip = keyCap(s_.shell.mouseButtonName(settings.mouseTriggerButton), pal_, padding);
        chip->setObjectName(QStringLiteral("mouseChip"));
        chip->setFont(widgetFont(13, QFont::Medium));
        row->addWidget(chip);
        // "or" appears only when both a mouse chip and working key caps share the row.
        if (keyWorks) {
            auto* orWord = new QLabel(QStringLiteral("or"));
            orWord->setFont(widgetFont(11.5));
            orWord->setContentsMargins(2, 0, 2, 0);
            orWord->setStyleSheet(QStringLiteral("color:%1;").arg(pal_.muted.name()));
            row->addWidget(orWord);
        }
    }

    qDeleteAll(outcome_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    QLayout* outcome = outcome_->layout();
    QHBoxLayout* caps = row;
    // A refused key's caps move out of the trigger row into their own centred row in the outcome
    // area, directly above the warning.
    if (!keyWorks) {
        auto* refusedRow = new QWidget;
        caps = new QHBoxLayout(refusedRow);
        caps->setContentsMargins(0, 0, 0, 0);
        caps->setSpacing(8);
        static_cast<QVBoxLayout*>(outcome)->addWidget(refusedRow, 0, Qt::AlignHCenter);
    }
    // One cap per piece that shortcutParts returns, added either to the trigger row or to the
    // refused row.
    for (const QString& piece :
         HotKeyText::shortcutParts(settings.hotKeyCode, settings.hotKeyModifiers))
        caps->addWidget(keyCap(piece, pal_, padding));

    // For a working key the outcome area is empty until the dial has opened, then it holds only
    // the success line.
    if (keyWorks) {
        if (opened_) {
            auto* learned = new QLabel(QStringLiteral("✓ Trigger learned."));
            learned->setFont(widgetFont(11.5, QFont::DemiBold));
            learned->setAlignment(Qt::AlignCenter);
            learned->setStyleSheet(
                QStringLiteral("color:%1;").arg(OnboardingKit::successGreen().name()));
            outcome->addWidget(learned);
        }
        return;
    }
    QLabel* warning = OnboardingKit::paragraph(
        QStringLiteral("This combination couldn't be registered — another app may already own it."),
        pal_);
    warning->setStyleSheet(QStringLiteral("color:%1;").arg(OnboardingKit::waitingAmber().name()));
    outcome->addWidget(warning);
    KitAccentButton* choose = OnboardingKit::primaryButton(
        QStringLiteral("Choose a Different Hotkey…"), pal_, [this] { s_.shell.openConsole(); });
    static_cast<QVBoxLayout*>(outcome)->addWidget(choose, 0, Qt::AlignHCenter);
}

} // namespace vellaro
