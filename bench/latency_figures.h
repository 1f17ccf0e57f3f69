#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

// The value at fraction `p` (0.5 the median, 1 the largest) of the sorted
// values, nearest rank; 0 for none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

template <class TimePoint>
double millisecondsBetween(TimePoint from, TimePoint to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
