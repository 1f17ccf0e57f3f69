/*
 * Drives layer animations on a hand-advanced ManualScheduler, so presentation() values at a given
 * time are exact. The fixture's ShapeLayer hangs under a LayerTree root. Model changes made inside
 * a Transaction, or outside one, become implicit animations from the shown value. addAnimation
 * plays explicit, keyed animations on top without touching the model. The tests cover
 * interruption, disabled actions, zero durations, detached layers, nested transactions,
 * replacement by key, bad input and settling through the tree.
 */
#include "platform/layers/LayerTestAccess.h"
#include "platform/layers/LayerTree.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vellaro {
namespace {

// The second control point's y is above one, so progress overshoots past 1 late in the curve;
// ExplicitAnimationsPlayIntoTheModelValueByKey relies on that at 70%.
const TimingFunction overshoot(0.3, 1.16, 0.35, 1.0);

class Animation : public testing::Test {
protected:
    // Attaching the layer to the tree's root is what lets its changes animate; a layer left
    // detached jumps straight to new values.
    Animation() { tree.root()->addSublayer(layer); }

    double shownOpacity() const { return layer->presentation().opacity; }

    test::ManualScheduler clock;
    LayerTree tree{clock};
    std::shared_ptr<ShapeLayer> layer = std::make_shared<ShapeLayer>();
};

TEST_F(Animation, ChangesInATransactionAnimateFromWhatWasShown) {
    {
        Transaction t(1.0, TimingFunction::linear());
        layer->setOpacity(0.0);
    }
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0); // the model changes at once
    // At time zero the presentation still shows the old value, even though the model already holds
    // the new one.
    EXPECT_DOUBLE_EQ(shownOpacity(), 1.0);
    clock.advance(500ms);
    // With a linear curve over 1 s, 500 ms is half-way from 1 to 0, giving 0.5.
    EXPECT_NEAR(shownOpacity(), 0.5, 1e-9);
    EXPECT_EQ(inside(*layer).animationKeys(), QStringList({"opacity"}));

    // Interrupted half-way, the new animation starts where the old one was.
    {
        Transaction t(1.0, TimingFunction::linear());
        layer->setOpacity(1.0);
    }
    EXPECT_NEAR(shownOpacity(), 0.5, 1e-9);
    clock.advance(500ms);
    // The new animation runs 0.5 → 1 over 1 s; after 500 ms it is at 0.5 + 0.5 × 0.5 = 0.75.
    EXPECT_NEAR(shownOpacity(), 0.75, 1e-9);
    // The new opacity animation replaces the old one under the same key rather than stacking on
    // it.
    EXPECT_EQ(inside(*layer).animationKeys().size(), 1);
    clock.advance(600ms);
    EXPECT_DOUBLE_EQ(shownOpacity(), 1.0);
    // By now 1.1 s have passed, beyond the 1 s duration. Settling reports that nothing is running
    // and drops the finished animation.
    EXPECT_FALSE(tree.settleAnimations(clock.now()));
    EXPECT_TRUE(inside(*layer).animationKeys().isEmpty());
}

TEST_F(Animation, EveryAnimatablePropertyInterpolates) {
    {
        // Sets the starting values without animating, so the next transaction interpolates from
        // known numbers.
        auto t = Transaction::withoutAnimation();
        layer->setFillColor(QColor(0, 0, 0));
        layer->setShadowRadius(10);
    }
    {
        Transaction t(0.2, TimingFunction::linear());
        layer->setFillColor(QColor(200, 100, 0));
        layer->setShadowRadius(20);
        layer->setPosition(QPointF(40, -20));
        layer->setTransform(QTransform::fromScale(2, 2));
    }
    // 100 ms of 0.2 s is half-way: colour 0 → 200 gives 100, radius 10 → 20 gives 15, position (0,
    // 0) → (40, -20) gives (20, -10), and scale 1 → 2 gives 1.5.
    clock.advance(100ms);
    const LayerValues shown = layer->presentation();
    EXPECT_EQ(shown.fillColor.rgba(), qRgb(100, 50, 0));
    EXPECT_DOUBLE_EQ(shown.shadowRadius, 15);
    EXPECT_EQ(shown.position, QPointF(20, -10));
    EXPECT_TRUE(qFuzzyCompare(shown.transform, QTransform::fromScale(1.5, 1.5)));
}

TEST_F(Animation, DisabledActionsJumpAndStopARunningChange) {
    {
        Transaction t(1.0, TimingFunction::linear());
        layer->setOpacity(0.0);
    }
    clock.advance(250ms);
    {
        auto t = Transaction::withoutAnimation();
        layer->setOpacity(0.3);
        layer->setLineWidth(4);
    }
    // The running fade from 1 to 0 is cut off a quarter of the way through: the value jumps to 0.3
    // and the animation is removed.
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.3);
    EXPECT_DOUBLE_EQ(layer->presentation().lineWidth, 4);
    EXPECT_TRUE(inside(*layer).animationKeys().isEmpty());
}

TEST_F(Animation, ZeroDurationAndDetachedLayersDoNotAnimate) {
    {
        Transaction t(0.0, TimingFunction::linear());
        layer->setOpacity(0.2);
    }
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.2);
    // A plain Layer that is never attached: even a 1 s transaction leaves it with no animation and
    // the new value shown at once.
    auto loose = std::make_shared<Layer>();
    {
        Transaction t(1.0, TimingFunction::linear());
        loose->setOpacity(0.2);
    }
    EXPECT_TRUE(inside(*loose).animationKeys().isEmpty());
    EXPECT_DOUBLE_EQ(loose->presentation().opacity, 0.2);
}

TEST_F(Animation, OutsideATransactionChangesTakeTheStandardQuarterSecond) {
    // Outside any transaction, the change animates for 0.25 s on the standard curve.
    layer->setOpacity(0.0);
    const BasicAnimation* implicit = layer->animation("opacity");
    ASSERT_NE(implicit, nullptr);
    EXPECT_DOUBLE_EQ(implicit->duration, 0.25);
    EXPECT_EQ(implicit->timing, TimingFunction::standard());
    clock.advance(125ms);
    // 125 ms is half of 0.25 s. Opacity runs from 1 to 0, so the shown value is 1 minus the
    // curve's value at 0.5.
    EXPECT_NEAR(shownOpacity(), 1.0 - TimingFunction::standard().valueAt(0.5), 1e-9);
}

TEST_F(Animation, NestedTransactionsInheritAndRestore) {
    Transaction outer(0.5, overshoot);
    {
        // A default-constructed inner transaction inherits the outer duration and curve. Disabling
        // actions inside it lasts only as long as the inner transaction.
        Transaction inner;
        EXPECT_DOUBLE_EQ(Transaction::currentDuration(), 0.5);
        EXPECT_EQ(Transaction::currentTimingFunction(), overshoot);
        inner.setDisableActions(true);
        EXPECT_TRUE(Transaction::actionsDisabled());
    }
    EXPECT_FALSE(Transaction::actionsDisabled());
    outer.setDuration(-1); // refused
    EXPECT_DOUBLE_EQ(Transaction::currentDuration(), 0.5);
}

TEST_F(Animation, ExplicitAnimationsPlayIntoTheModelValueByKey) {
    // The bloom's shape: a fade from 0 and a scale from 0.9 into values already set.
    layer->addAnimation("bloom-fade", {LayerProperty::Opacity, 0.0, std::nullopt, 0.22, overshoot});
    layer->addAnimation("bloom-scale", {LayerProperty::Transform, QTransform::fromScale(0.9, 0.9),
                                        std::nullopt, 0.22, overshoot});
    EXPECT_EQ(inside(*layer).animationKeys(), QStringList({"bloom-fade", "bloom-scale"}));
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.0);

    // 154 ms of a 0.22 s animation is 0.7 of its time.
    clock.advance(std::chrono::microseconds(154'000)); // 70%: past the end on this curve
    const double progress = overshoot.valueAt(0.7);
    EXPECT_GT(progress, 1.0);
    // Scale runs from 0.9 toward 1. At progress p it is 0.9 + 0.1p, which is above 1 because p > 1
    // here.
    EXPECT_NEAR(layer->presentation().transform.m11(), 0.9 + 0.1 * progress, 1e-9);
    EXPECT_GT(layer->presentation().transform.m11(), 1.0);

    // The same key replaces the animation and starts it again.
    layer->addAnimation("bloom-fade", {LayerProperty::Opacity, 0.5, std::nullopt, 0.22, overshoot});
    // Re-adding an existing key moves that key to the end of the order.
    EXPECT_EQ(inside(*layer).animationKeys(), QStringList({"bloom-scale", "bloom-fade"}));
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.5);

    layer->removeAnimation("bloom-fade");
    // Removing the fade returns the shown opacity to the model's 1.
    EXPECT_DOUBLE_EQ(shownOpacity(), 1.0);
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->presentation().transform.isIdentity());
    EXPECT_FALSE(tree.settleAnimations(clock.now()));
}

TEST_F(Animation, ExplicitAnimationWithoutFromStartsAtTheShownValue) {
    {
        auto t = Transaction::withoutAnimation();
        layer->setOpacity(0.4);
    }
    // With no "from", the animation starts at the shown 0.4. The default timing gives 0.4 + 0.6 ×
    // 0.5 = 0.7 half-way.
    layer->addAnimation("pulse", {LayerProperty::Opacity, std::nullopt, 1.0, 1.0, {}});
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.4);
    clock.advance(500ms);
    EXPECT_NEAR(shownOpacity(), 0.7, 1e-9);
    clock.advance(500ms);
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.4); // ended: back to the model
}

TEST_F(Animation, BadExplicitAnimationsAreRefused) {
    // Three refusals: a point value for a number property, a zero duration, and an infinite
    // duration. None of them leaves a key behind.
    layer->addAnimation("wrong kind",
                        {LayerProperty::Opacity, QPointF(1, 1), std::nullopt, 1.0, {}});
    layer->addAnimation("no time", {LayerProperty::Opacity, 0.0, std::nullopt, 0.0, {}});
    layer->addAnimation(
        "endless",
        {LayerProperty::Opacity, 0.0, std::nullopt, std::numeric_limits<double>::infinity(), {}});
    EXPECT_TRUE(inside(*layer).animationKeys().isEmpty());
}

TEST_F(Animation, AnimationAddedBeforeTheLayerIsShownStartsOnItsFirstFrame) {
    // The 10 s that pass before the layer is attached do not count. The linear fade starts on its
    // first frame in the tree, so 250 ms later it reads 0.25.
    auto loose = std::make_shared<Layer>();
    loose->addAnimation("fade", {LayerProperty::Opacity, 0.0, std::nullopt, 1.0, {}});
    clock.advance(10s);
    tree.root()->addSublayer(loose);
    EXPECT_DOUBLE_EQ(loose->presentation().opacity, 0.0);
    clock.advance(250ms);
    EXPECT_NEAR(loose->presentation().opacity, 0.25, 1e-9);
}

TEST_F(Animation, SettlingReportsRunningAnimationsAnywhereInTheTree) {
    // The mask is not a sublayer, yet settling still finds its 0.1 s animation and clears it once
    // 100 ms have passed.
    auto mask = std::make_shared<Layer>();
    layer->setMask(mask);
    mask->addAnimation("grow", {LayerProperty::Opacity, 0.0, std::nullopt, 0.1, {}});
    EXPECT_TRUE(tree.settleAnimations(clock.now()));
    clock.advance(100ms);
    EXPECT_FALSE(tree.settleAnimations(clock.now()));
    EXPECT_TRUE(inside(*mask).animationKeys().isEmpty());
}

} // namespace
} // namespace vellaro
