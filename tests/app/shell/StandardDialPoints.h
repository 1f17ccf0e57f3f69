#pragma once

#include "core/RadialLayout.h"
#include "model/MenuScale.h"
#include "model/SectionKind.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace vellaro::test {

// Where the standard dial, opened at `centre` (the screen's middle, so a fan
// needs no offset), shows a section's wedge and its fan's items: what a
// person points at.
class StandardDialPoints {
public:
    explicit StandardDialPoints(QPoint centre)
        : layout_(RadialLayout::standard(std::int64_t(standardSections().size()))
                      ->scaled(scaleFactor(MenuScale::standard))),
          middle_{double(centre.x()), double(centre.y())} {}

    QPoint centre() const { return at(middle_); }
    static std::int64_t section(SectionKind kind) {
        const auto& sections = standardSections();
        return std::find(sections.begin(), sections.end(), kind) - sections.begin();
    }
    QPoint wedge(std::int64_t section) const { return at(layout_.wedgeCenter(section, middle_)); }
    QPoint fanItem(std::int64_t section, std::int64_t index, std::int64_t count) const {
        return at(layout_.fanItemCenter(section, index, count, 0, middle_));
    }

private:
    static QPoint at(Point p) { return QPoint(int(std::lround(p.x)), int(std::lround(p.y))); }

    RadialLayout layout_;
    Point middle_;
};

} // namespace vellaro::test
