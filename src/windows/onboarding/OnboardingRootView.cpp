/*
 * Hosts the setup assistant: a turning mark, the wordmark, the step dots and a slot holding the
 * current page. go() swaps pages, and each page's completion callback calls go() with the next
 * step. The welcome step sets begunKey and the ready step sets completedKey before onFinish. Page
 * fades and the mark's rotation are timed from the scheduler's clock. The rotation runs only while
 * the view is shown, and not at all with reduced motion.
 */
#include "windows/onboarding/OnboardingRootView.h"

#include "model/DialFont.h"
#include "platform/keptfiles/Defaults.h"
#include "ui/WaypointMark.h"
#include "windows/onboarding/GrantPage.h"
#include "windows/onboarding/HotkeyPage.h"
#include "windows/onboarding/Logging.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/ReadyPage.h"
#include "windows/onboarding/WelcomePage.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vellaro {

namespace {

// One full turn takes 120 seconds.
constexpr double markTurnSeconds = 120;
constexpr std::chrono::milliseconds markRepaintInterval{100};
constexpr std::chrono::milliseconds fadeFrame{16};

// The mark, turning once per two minutes while it is shown.
class TurningMark : public QWidget {
public:
    TurningMark(const Pal& pal, QWidget* parent) : QWidget(parent), pal_(pal) {
        setFixedSize(46, 46);
    }
    void setTurn(double turn) {
        turn_ = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        // Translating to the centre, rotating and translating back turns the mark about its
        // middle: turn 0.25 gives 90 degrees.
        painter.rotate(turn_ * 360.0);
        painter.translate(-width() / 2.0, -height() / 2.0);
        WaypointMark::paint(painter, QRectF(rect()), pal_.ink, pal_.accent, 2.4);
    }

private:
    Pal pal_;
    double turn_ = 0;
};

class StepDots : public QWidget {
public:
    StepDots(const Pal& pal, QWidget* parent) : QWidget(parent), pal_(pal) {
        // Width is the dots at 6 each, the gaps at 7 each, plus 2 on each side; four steps give 24
        // + 21 + 4 = 49.
        setFixedSize(onboardingStepCount * 6 + (onboardingStepCount - 1) * 7 + 4, 10);
    }
    void setCurrent(int current) {
        current_ = current;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < onboardingStepCount; ++i) {
            QColor color = pal_.line;
            double side = 6;
            // Finished steps get a faded accent, the current one the full accent at 7.8 across,
            // and later ones the line colour.
            if (i < current_) {
                color = pal_.accent;
                color.setAlphaF(0.4f);
            } else if (i == current_) {
                color = pal_.accent;
                side *= 1.3;
            }
            // x is the 2 px margin, plus the 3 px radius, plus 13 per dot (6 dot + 7 gap): step 2
            // centres at 31.
            const QPointF centre(2 + 3 + i * 13, height() / 2.0);
            painter.setBrush(color);
            painter.drawEllipse(centre, side / 2, side / 2);
        }
    }

private:
    Pal pal_;
    int current_ = 0;
};

} // namespace

OnboardingRootView::OnboardingRootView(const Pal& pal, Services& services, OnboardingStep start,
                                       std::function<void()> onRehearsalReached,
                                       std::function<void()> onFinish, bool reduceMotion,
                                       QWidget* parent)
    : QWidget(parent), pal_(pal), s_(services), onRehearsalReached_(std::move(onRehearsalReached)),
      onFinish_(std::move(onFinish)), reduceMotion_(reduceMotion), step_(start) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 40, 0, 24);
    layout->setSpacing(18);
    auto* mark = new TurningMark(pal, this);
    mark_ = mark;
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    auto* wordmark = new QLabel(QStringLiteral("VELLARO"), this);
    QFont font = widgetFont(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3.6);
    wordmark->setFont(font);
    wordmark->setStyleSheet(QStringLiteral("color:%1;").arg(pal.ink.name()));
    layout->addWidget(wordmark, 0, Qt::AlignHCenter);
    dots_ = new StepDots(pal, this);
    layout->addWidget(dots_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    pageSlot_ = new QVBoxLayout;
    layout->addLayout(pageSlot_);
    layout->addStretch(1);

    // Taken once, before the first page, so every later show resumes at the angle elapsed time
    // gives.
    turnStart_ = s_.scheduler.now();
    go(start);
}

void OnboardingRootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // spin_ set means the repeating task already exists, so a second show never adds another.
    if (reduceMotion_ || spin_)
        return;
    // At most ten repaints a second, and only of the mark's square.
    spin_.emplace(s_.scheduler);
    spin_->every(markRepaintInterval, [this] {
        const double seconds =
            std::chrono::duration<double>(s_.scheduler.now() - turnStart_).count();
        // fmod keeps only the fraction of a turn: 150 s gives 30/120, a quarter turn.
        static_cast<TurningMark*>(mark_)->setTurn(std::fmod(seconds, markTurnSeconds) /
                                                  markTurnSeconds);
    });
}

void OnboardingRootView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    spin_.reset();
}

void OnboardingRootView::go(OnboardingStep step) {
    static const char* const names[onboardingStepCount] = {"welcome", "grant", "hotkey", "ready"};
    // The names are indexed by the step's integer value, so their order must match the enum's.
    qCDebug(lcOnboarding) << "setup assistant page" << names[static_cast<int>(step)];
    step_ = step;
    static_cast<StepDots*>(dots_)->setCurrent(static_cast<int>(step));
    if (page_) {
        // Later: the old page may be the one calling.
        page_->hide();
        page_->deleteLater();
    }
    // The new page goes into the slot with its opacity at 0 before show(), so it never flashes at
    // full opacity.
    page_ = makePage(step);
    pageSlot_->addWidget(page_);
    fadeIn(page_);
    page_->show();
}

// The page fades in on the scheduler's time, so a picture taken after a
// known delay is the same on every run.
void OnboardingRootView::fadeIn(QWidget* page) {
    auto* fade = new QGraphicsOpacityEffect(page);
    fade->setOpacity(0);
    page->setGraphicsEffect(fade);
    // emplace destroys the previous fade's task holder before starting this page's steps.
    fade_.emplace(s_.scheduler);
    fadeStep(page, s_.scheduler.now());
}

void OnboardingRootView::fadeStep(QPointer<QWidget> page, Scheduler::TimePoint start) {
    // The QPointer goes null once the page has been deleted, which ends the chain.
    if (!page)
        return;
    const double progress =
        std::chrono::duration<double>(s_.scheduler.now() - start) / fadeDuration;
    // At the end the effect is removed rather than left at full opacity.
    if (progress >= 1.0) {
        page->setGraphicsEffect(nullptr);
        return;
    }
    static_cast<QGraphicsOpacityEffect*>(page->graphicsEffect())
        ->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress));
    // The last step lands on the fade's end: after fadeDuration the page is whole.
    const Scheduler::Duration left = start + fadeDuration - s_.scheduler.now();
    fade_->after(std::min<Scheduler::Duration>(fadeFrame, left),
                 [this, page, start] { fadeStep(page, start); });
}

QWidget* OnboardingRootView::makePage(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome:
        return new WelcomePage(pal_, [this] {
            s_.defaults.setValue(OnboardingProgress::begunKey, true);
            go(OnboardingStep::grant);
        });
    case OnboardingStep::grant:
        return new GrantPage(pal_, s_, [this] { go(OnboardingStep::hotkey); });
    case OnboardingStep::hotkey:
        return new HotkeyPage(pal_, s_, onRehearsalReached_, [this] { go(OnboardingStep::ready); });
    case OnboardingStep::ready:
        return new ReadyPage(pal_, s_, [this] {
            s_.defaults.setValue(OnboardingProgress::completedKey, true);
            onFinish_();
        });
    }
    // Reached only for a value outside the enum's four cases.
    return nullptr;
}

} // namespace vellaro
