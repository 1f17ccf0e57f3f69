#include "windows/restorereport/RestoreReportHUD.h"

#include "windows/restorereport/RestoreReportView.h"

#include <algorithm>

namespace vellaro {

namespace {
// Gap between the top of the usable area and the top of the panel.
constexpr int topGap = 24;
} // namespace

RestoreReportHUD::RestoreReportHUD(Services services) : services_(std::move(services)) {}

RestoreReportHUD::~RestoreReportHUD() {
    if (hideTask_)
        services_.scheduler.cancel(hideTask_);
}

// Keeps at most one panel and one hide timer: a new report cancels the timer, destroys the old
// panel, builds and places a new one, and schedules its removal after `showTime`.
void RestoreReportHUD::show(const QString& name, std::int64_t restored, std::int64_t total) {
    // An old timer must never hide the newer report.
    if (hideTask_)
        services_.scheduler.cancel(hideTask_);
    hideTask_ = 0;
    panel_.reset();

    auto panel =
        std::make_unique<RestoreReportView>(RestoreReportContent::make(name, restored, total),
                                            services_.compositing(), services_.pal());
    const QRect frame = services_.visibleFrame();
    if (!frame.isEmpty()) {
        // For example, a 500 px panel in a 1920 px frame at x 0 lands at x 710, 24 px below the
        // frame's top; a wider panel is first narrowed to the frame.
        panel->resize(std::min(panel->width(), frame.width()), panel->height());
        const QSize size = panel->size();
        panel->move(frame.x() + (frame.width() - size.width()) / 2, frame.y() + topGap);
    }
    panel->show();
    panel_ = std::move(panel);
    // The timer zeroes its id before it runs, so the destructor never cancels a task that has
    // already run.
    hideTask_ = services_.scheduler.schedule(showTime, [this] {
        hideTask_ = 0;
        panel_.reset();
    });
}

} // namespace vellaro
