/*
 * Pure functions behind the slider, none of which keeps state. fraction places a value along the
 * track, valueAt turns a pointer offset into a stepped value, stepped moves a value by whole steps
 * for the keys, and badgeText formats the value for its badge.
 */
#include "ui/SliderMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vellaro::SliderMath {

double fraction(double value, double lower, double upper) {
    if (!std::isfinite(value))
        return 0;
    return (value - lower) / (upper - lower);
}

double valueAt(double x, double width, double lower, double upper, double step) {
    const double t = width > 0 && std::isfinite(x) ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    const double raw = lower + (upper - lower) * t;
    // Steps are counted from zero, not from lower: with lower 1 and step 2, a raw 2.9 becomes 2.
    const double stepped = std::round(raw / step) * step;
    return std::clamp(stepped, lower, upper);
}

double stepped(double value, int steps, double lower, double upper, double step) {
    const double start = std::isfinite(value) ? std::clamp(value, lower, upper) : lower;
    // From a value between two steps, the first step goes to the neighbour.
    double units = start / step;
    // 0.3 / 0.1 is a hair under 3: a value on a step counts as on it.
    if (std::abs(units - std::round(units)) < 1e-9)
        units = std::round(units);
    // Up floors and down ceils, so a value between steps first moves to its neighbour: from 25
    // with step 10, one step up gives 30 and one step down gives 20.
    const double base = steps > 0 ? std::floor(units) : std::ceil(units);
    return std::clamp((base + steps) * step, lower, upper);
}

QString badgeText(double value, const QString& unit) {
    constexpr double lowest = double(std::numeric_limits<std::int32_t>::min());
    constexpr double highest = double(std::numeric_limits<std::int32_t>::max());
    // Clamping into the int32 range before truncating keeps the conversion to an integer defined;
    // NaN shows as 0 and the infinities as the int32 limits.
    const double finite = std::isnan(value) ? 0.0 : std::clamp(value, lowest, highest);
    return QString::number(std::int64_t(std::trunc(finite))) + QLatin1Char(' ') + unit;
}

} // namespace vellaro::SliderMath
