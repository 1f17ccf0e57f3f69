#pragma once

#include "model/Pal.h"
#include "platform/time/Scheduler.h"

#include <QWidget>

#include <optional>

namespace vellaro {

// A track with an accent bar: as wide as the fraction (capped at 1) and
// never under 6 px; an unknown fraction shows a still sliver of 8 %.
// Changes ease out over 0.2 s while the capsule is on screen, in frames the
// scheduler times.
class ProgressCapsule : public QWidget {
    Q_OBJECT

public:
    ProgressCapsule(const Pal& pal, int height, Scheduler& scheduler, QWidget* parent = nullptr);
    ~ProgressCapsule() override;

    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct ProgressCapsuleTestAccess;

    // The bar's width once any animation has settled.
    qreal barWidth() const;

    static qreal shown(std::optional<double> fraction);
    void stopEasing();
    void easeStep();

    Pal pal_;
    Scheduler& scheduler_;
    std::optional<double> fraction_;
    qreal displayed_ = 0.08; // the fraction being drawn
    // The easing under way: from where, to where, since when.
    qreal from_ = 0;
    qreal to_ = 0;
    Scheduler::TimePoint started_;
    std::optional<Scheduler::TaskId> frame_;
};

} // namespace vellaro
