/*
 * Shows the update window's content for each UpdatePhase and rebuilds it as the model changes.
 * Each changed signal reaches refresh, which compares screenKey with the key of the screen built:
 * a new phase, staging state or set of notes rebuilds the whole screen, while anything else only
 * rewrites the title, subtitle, progress and checkbox in place through updateFigures. rebuild
 * replaces screen_, resets the child pointers it keeps, and ends by fixing the view to windowWidth
 * and the layout's height. Buttons pass the choice back through callbacks taken from the model,
 * some then closing the window through orderOut_.
 */
#include "windows/updates/UpdateRootView.h"

#include "model/UpdateControls.h"
#include "model/WindowAppearance.h"
#include "ui/ConsoleWindowFrame.h"
#include "ui/WaypointMark.h"
#include "windows/updates/ByteCount.h"
#include "windows/updates/ProgressCapsule.h"
#include "windows/updates/ReleaseNotesCard.h"
#include "windows/updates/SmallSpinner.h"
#include "windows/updates/UpdateButton.h"
#include "windows/updates/UpdateCheckbox.h"
#include "windows/updates/UpdateLabel.h"
#include "windows/updates/UpdateViewModel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {

namespace {

// Lists every phase whose screen builds a primary button; the other phases build none, so Enter
// has nothing to press there.
bool hasDefaultButton(UpdatePhase phase) {
    return phase == UpdatePhase::found || phase == UpdatePhase::readyToInstall ||
           phase == UpdatePhase::upToDate || phase == UpdatePhase::error;
}

QString sizeText(quint64 bytes) {
    // Sizes above INT64_MAX are capped there, so the cast to the signed type cannot turn negative.
    return ByteCount::fileStyle(qint64(std::min<quint64>(bytes, quint64(INT64_MAX))));
}

} // namespace

UpdateRootView::UpdateRootView(UpdateViewModel& model, UpdateControls& controls,
                               const QUrl& website, std::function<void()> orderOut,
                               Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), model_(model), controls_(controls), website_(website),
      orderOut_(std::move(orderOut)), scheduler_(scheduler), pal_(Pal::light()) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 34, 24, 20);
    layout->setSpacing(0);
    // The model's changed signal drives every later update; the first screen is built at once.
    connect(&model_, &UpdateViewModel::changed, this, &UpdateRootView::refresh);
    rebuild();
}

void UpdateRootView::setAppearance(const Pal& pal, ColorScheme scheme) {
    pal_ = pal;
    scheme_ = scheme;
    setPalette(WindowAppearance::palette(pal, scheme));
    // Rebuilt whole because each child widget takes its colours when it is made.
    rebuild();
    update();
}

void UpdateRootView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ConsoleWindowFrame::paintBackground(painter, rect(), pal_);
}

void UpdateRootView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a bare Enter or Return, and only while a primary button exists and the phase has one;
    // any other key goes to ConsoleWindowFrame::closeOnEscape, and to QWidget when that returns
    // false.
    if (enter && event->modifiers() == Qt::NoModifier && primary_ &&
        hasDefaultButton(model_.phase())) {
        primary_->click();
        return;
    }
    if (!ConsoleWindowFrame::closeOnEscape(*this, *event))
        QWidget::keyPressEvent(event);
}

QString UpdateRootView::titleText() const {
    const QString version = model_.foundVersion();
    switch (model_.phase()) {
    case UpdatePhase::checking:
        return QStringLiteral("Checking for updates…");
    case UpdatePhase::found:
        // A found update that is already staged reads as ready to install, like its Install Update
        // button.
        return QStringLiteral("Vellaro ") + version +
               (model_.foundAlreadyStaged() ? QStringLiteral(" is ready to install")
                                            : QStringLiteral(" is ready for you"));
    case UpdatePhase::downloading:
        return QStringLiteral("Downloading Vellaro ") + version + QStringLiteral("…");
    case UpdatePhase::extracting:
        return QStringLiteral("Preparing the update…");
    case UpdatePhase::readyToInstall:
        return QStringLiteral("Vellaro ") + version + QStringLiteral(" is ready to install");
    case UpdatePhase::installing:
        return QStringLiteral("Installing…");
    case UpdatePhase::upToDate:
        return QStringLiteral("You're up to date");
    case UpdatePhase::error:
        // Nothing failed: such a copy gets its updates where it came from.
        if (!controls_.canUpdate())
            return QStringLiteral("This copy is updated by whoever installed it");
        return QStringLiteral("The update didn't go through");
    }
    return {};
}

QString UpdateRootView::subtitleText() const {
    const QString running = controls_.currentVersion();
    switch (model_.phase()) {
    case UpdatePhase::checking:
        return QStringLiteral("Vellaro ") + running;
    case UpdatePhase::found:
        // The download size is shown only when known and not already staged; otherwise just the
        // running version.
        if (model_.expectedLength() > 0 && !model_.foundAlreadyStaged())
            return QStringLiteral("You're on %1 · %2 download")
                .arg(running, sizeText(model_.expectedLength()));
        return QStringLiteral("You're on ") + running;
    case UpdatePhase::downloading:
        // With no known length, only the bytes received are shown.
        if (model_.expectedLength() > 0)
            return sizeText(model_.receivedLength()) + QStringLiteral(" of ") +
                   sizeText(model_.expectedLength());
        return sizeText(model_.receivedLength());
    case UpdatePhase::extracting:
        return QStringLiteral("Verifying and unpacking");
    case UpdatePhase::readyToInstall:
        return QStringLiteral("Vellaro relaunches in a blink — the dial comes right back.");
    case UpdatePhase::installing:
        return QStringLiteral("Just a moment");
    case UpdatePhase::upToDate:
        return QStringLiteral("Vellaro %1 is the newest version · %2")
            .arg(running, controls_.lastCheckDescription());
    case UpdatePhase::error:
        if (!controls_.canUpdate())
            return QStringLiteral("Newer versions come from your package manager, or from a new "
                                  "install from source.");
        return model_.errorMessage();
    }
    return {};
}

std::optional<double> UpdateRootView::fraction() const {
    // Extraction reports its own progress; otherwise progress is bytes received over bytes
    // expected, capped at 1, so 3 of 4 MB gives 0.75, and an unknown length (0) gives no fraction,
    // which the capsule draws as a still sliver.
    if (model_.phase() == UpdatePhase::extracting)
        return model_.extractProgress();
    if (model_.expectedLength() == 0)
        return std::nullopt;
    return std::min(1.0, double(model_.receivedLength()) / double(model_.expectedLength()));
}

QString UpdateRootView::screenKey() const {
    // What decides the screen's blocks; figures and texts change in place.
    QString key = QString::number(int(model_.phase()));
    if (model_.phase() == UpdatePhase::found) {
        // In the found phase the staging state and each release's version and group count also
        // count, as they change the buttons and the notes card; found, staged, one release "1.2"
        // with 3 groups gives "1|1|1.23".
        key += QLatin1Char('|') + QString::number(model_.foundAlreadyStaged());
        for (const ReleaseNotes& notes : model_.notes())
            key += QLatin1Char('|') + notes.version + QString::number(notes.groups.size());
    }
    return key;
}

void UpdateRootView::refresh() {
    // When the key matches the built screen, only the figures change; otherwise the whole screen
    // is rebuilt.
    if (screenKey() != builtKey_)
        rebuild();
    else
        updateFigures();
}

void UpdateRootView::updateFigures() {
    const QString title = titleText();
    const QString subtitle = subtitleText();
    // A text of another length within the same screen may need another height.
    const bool textsChanged =
        (title_ && title_->text() != title) || (subtitle_ && subtitle_->text() != subtitle);
    if (title_)
        title_->setText(title);
    if (subtitle_)
        subtitle_->setText(subtitle);
    // Resized here only when the built screen still matches the model; during rebuild builtKey_
    // still holds the old key, and rebuild fits the height itself afterwards.
    if (textsChanged && screen_ && builtKey_ == screenKey())
        fitHeight();
    if (capsule_)
        capsule_->setFraction(fraction());
    if (checkbox_) {
        // Blocked so that setting the box from the model emits no toggled and writes nothing back
        // to the model and controls.
        const QSignalBlocker quiet(checkbox_);
        checkbox_->setChecked(model_.autoUpdateEnabled());
    }
}

QWidget* UpdateRootView::header() {
    auto* block = new QWidget;
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* mark = new WaypointMark(pal_, 1.8);
    mark->setFixedSize(34, 34);
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The labels start empty; updateFigures fills them.
    title_ = makeUpdateLabel(QString(), 15.5, QFont::DemiBold, pal_.ink);
    subtitle_ = makeUpdateLabel(QString(), 11.5, QFont::Normal, pal_.muted);
    // Some titles are longer than the fixed width allows on one line.
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    return block;
}

UpdateButton* UpdateRootView::addButton(QLayout* row, bool primary, const QString& title,
                                        std::function<void()> action) {
    auto* button = new UpdateButton(
        primary ? UpdateButton::Kind::primary : UpdateButton::Kind::secondary, title, pal_);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    row->addWidget(button);
    // The latest primary button made is the one Enter presses.
    if (primary)
        primary_ = button;
    return button;
}

// Runs the action first, then closes the window through orderOut_ when one was given.
void UpdateRootView::orderOutAfter(const std::function<void()>& action) {
    action();
    if (orderOut_)
        orderOut_();
}

QCheckBox* UpdateRootView::makeCheckbox() {
    auto* box = new UpdateCheckbox(
        QCoreApplication::translate("UpdateWindow", "Keep Vellaro updated automatically"), pal_);
    box->setChecked(model_.autoUpdateEnabled());
    // Turning the box on also turns on automatic checks; turning it off leaves checks as they
    // were.
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        model_.setAutoUpdateEnabled(on);
        controls_.setAutomaticallyDownloadsUpdates(on);
        if (on)
            controls_.setAutomaticallyChecksForUpdates(true);
    });
    checkbox_ = box;
    return box;
}

void UpdateRootView::rebuild() {
    if (screen_) {
        // The old screen leaves the layout and is hidden now, so it takes no space and does not
        // show until it is deleted.
        layout()->removeWidget(screen_);
        screen_->hide();
        // Later: the screen may be going because one of its buttons was pressed.
        screen_->deleteLater();
    }
    // Pointers into the old screen are cleared, so updateFigures and keyPressEvent never reach
    // widgets about to be deleted; the new screen sets them again.
    title_ = subtitle_ = nullptr;
    capsule_ = nullptr;
    checkbox_ = nullptr;
    primary_ = nullptr;

    const UpdatePhase phase = model_.phase();
    screen_ = new QWidget(this);
    auto* column = new QVBoxLayout(screen_);
    column->setContentsMargins(0, 0, 0, 0);
    // The checking screen is spaced a little wider than the others.
    column->setSpacing(phase == UpdatePhase::checking ? 16 : 14);
    column->addWidget(header());
    // Adds a row to the column; a negative spacing keeps the layout's default.
    const auto newRow = [column](int spacing = -1) {
        auto* row = new QHBoxLayout;
        if (spacing >= 0)
            row->setSpacing(spacing);
        column->addLayout(row);
        return row;
    };
    // When the model gives no cancel action, the button still closes the window.
    const auto cancel = [this] {
        orderOutAfter([this] {
            if (const auto action = model_.takeCancelAction())
                action();
        });
    };
    const auto acknowledge = [this] {
        orderOutAfter([this] {
            if (const auto action = model_.takeAcknowledge())
                action();
        });
    };
    switch (phase) {
    case UpdatePhase::checking: {
        auto* row = newRow();
        row->addWidget(new SmallSpinner(pal_.muted, scheduler_));
        row->addStretch(1);
        addButton(row, false, QStringLiteral("Cancel"), cancel);
        break;
    }
    case UpdatePhase::found: {
        column->addWidget(new ReleaseNotesCard(model_.notes(), pal_));
        auto* row = newRow(8);
        row->addStretch(1);
        // Later answers dismiss and then closes the window.
        addButton(row, false, QStringLiteral("Later"), [this] {
            orderOutAfter([this] {
                if (const auto reply = model_.takeUpdateReply())
                    reply(UpdateChoice::dismiss);
            });
        });
        // The primary button answers install and leaves the window open.
        addButton(row, true,
                  model_.foundAlreadyStaged() ? QStringLiteral("Install Update")
                                              : QStringLiteral("Update Now"),
                  [this] {
                      if (const auto reply = model_.takeUpdateReply())
                          reply(UpdateChoice::install);
                  });
        column->addWidget(makeCheckbox());
        break;
    }
    case UpdatePhase::downloading: {
        capsule_ = new ProgressCapsule(pal_, 7, scheduler_);
        column->addWidget(capsule_);
        auto* row = newRow();
        row->addStretch(1);
        addButton(row, false, QStringLiteral("Cancel"), cancel);
        break;
    }
    case UpdatePhase::extracting:
        capsule_ = new ProgressCapsule(pal_, 7, scheduler_);
        column->addWidget(capsule_);
        break;
    case UpdatePhase::readyToInstall: {
        auto* row = newRow(8);
        // Install on Quit answers dismiss and closes the window; Install & Relaunch answers
        // install and leaves it open.
        addButton(row, false, QStringLiteral("Install on Quit"), [this] {
            orderOutAfter([this] {
                if (const auto reply = model_.takeInstallReply())
                    reply(UpdateChoice::dismiss);
            });
        });
        row->addStretch(1);
        addButton(row, true, QStringLiteral("Install & Relaunch"), [this] {
            if (const auto reply = model_.takeInstallReply())
                reply(UpdateChoice::install);
        });
        break;
    }
    case UpdatePhase::installing: {
        auto* row = newRow();
        row->addWidget(new SmallSpinner(pal_.muted, scheduler_));
        row->addStretch(1);
        break;
    }
    case UpdatePhase::upToDate: {
        auto* row = newRow();
        row->addStretch(1);
        addButton(row, true, QStringLiteral("OK"), acknowledge);
        column->addWidget(makeCheckbox());
        break;
    }
    case UpdatePhase::error: {
        // Without a web site to name, the sentence would end in nothing;
        // trying again cannot help a copy that does not update itself.
        if (!website_.isEmpty() && controls_.canUpdate()) {
            auto* body = makeUpdateLabel(
                QCoreApplication::translate(
                    "UpdateWindow",
                    "You can try again from the status menu, or by "
                    "starting Vellaro again — or grab the latest version any time at") +
                    QLatin1Char(' ') + website_.toString() + QLatin1Char('.'),
                11.5, QFont::Normal, pal_.muted);
            body->setWordWrap(true);
            column->addWidget(body);
        }
        auto* row = newRow();
        row->addStretch(1);
        addButton(row, true, QStringLiteral("OK"), acknowledge);
        break;
    }
    }
    // The new screen goes at the end of the view's layout, which the old screen has already left.
    static_cast<QVBoxLayout*>(layout())->addWidget(screen_);
    // Figures are filled before builtKey_ is stored, so updateFigures skips its own fitHeight
    // here.
    updateFigures();
    builtKey_ = screenKey();
    screen_->show();
    fitHeight();
}

void UpdateRootView::fitHeight() {
    // Word-wrapped labels make height depend on width, so the height is asked for at the fixed
    // windowWidth; otherwise the layout's size hint is used.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(windowWidth)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(windowWidth, height);
}

} // namespace vellaro
