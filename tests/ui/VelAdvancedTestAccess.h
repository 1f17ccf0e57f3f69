#pragma once

// What tests read inside an advanced card, which production code has no use for; it
// names this its friend. `inside(card).openness()`.

#include "ui/VelAdvanced.h"

namespace vellaro {

struct VelAdvancedTestAccess {
    const VelAdvanced& card;

    const QString& summary() const { return card.summary_; }
    // 0 closed … 1 open, as drawn now.
    double openness() const { return card.turn_.value(); }
};

inline VelAdvancedTestAccess inside(const VelAdvanced& card) {
    return {card};
}

} // namespace vellaro
