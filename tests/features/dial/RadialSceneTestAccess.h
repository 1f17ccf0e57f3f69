#pragma once

// The layers of a dial's scene that only tests look at; the scene names this
// its friend. `inside(inside(view).scene()).fanLabels()`.

#include "features/dial/RadialScene.h"

namespace vellaro {

struct RadialSceneTestAccess {
    const RadialScene& scene;

    Layer* wedgesContainer() const { return scene.wedges_.get(); }
    Layer* coreGroup() const { return scene.coreGroup_.get(); }
    Layer* fanContainer() const { return scene.fan_.get(); }
    Layer* markGroup() const { return scene.mark_.get(); }
    TextLayer* wedgeLabel(int slot) const {
        return scene.wedgeGroup(slot) ? scene.groups_[std::size_t(slot)].label.get() : nullptr;
    }
    ShapeLayer* coreShape() const { return scene.coreShape_.get(); }
    // Each item's title; a title set in two or three lines holds the first here.
    const std::vector<std::shared_ptr<TextLayer>>& fanLabels() const { return scene.fanLabels_; }
    // Each item's further title lines, in order; empty for a one-line title.
    const std::vector<std::vector<std::shared_ptr<TextLayer>>>& fanLabelFurtherLines() const {
        return scene.fanLabelFurtherLines_;
    }
    // Each item's second title line; null for a one-line title.
    std::vector<std::shared_ptr<TextLayer>> fanLabelSecondLines() const {
        std::vector<std::shared_ptr<TextLayer>> seconds;
        for (const auto& further : scene.fanLabelFurtherLines_)
            seconds.push_back(further.empty() ? nullptr : further.front());
        return seconds;
    }
};

inline RadialSceneTestAccess inside(const RadialScene& scene) {
    return {scene};
}

} // namespace vellaro
