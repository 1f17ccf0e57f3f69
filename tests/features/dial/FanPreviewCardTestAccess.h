#pragma once

#include "features/dial/FanPreviewCard.h"

#include <QLabel>

namespace vellaro {

// The views of a card's last show, which only tests look at.
struct FanPreviewCardTestAccess {
    static QLabel* text(const FanPreviewCard& card) { return card.text_; }
    static QLabel* image(const FanPreviewCard& card) { return card.image_; }
    static QLabel* caption(const FanPreviewCard& card) { return card.caption_; }
};

} // namespace vellaro
