#pragma once

#include "platform/time/Scheduler.h"

#include <QColor>
#include <QWidget>

namespace vellaro {

// A small indeterminate progress indicator: twelve ticks turning, one step
// each `stepInterval` of `scheduler` while shown.
class SmallSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds stepInterval{80};

    SmallSpinner(const QColor& color, Scheduler& scheduler, QWidget* parent = nullptr);
    ~SmallSpinner() override;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleStep();
    void stop();

    QColor color_;
    Scheduler& scheduler_;
    int step_ = 0;
    Scheduler::TaskId stepTask_ = 0;
};

} // namespace vellaro
