/*
 * Tests the settings kit's widgets (chip button, segmented control, switch, slider row, toggle row
 * and advanced card) and the slider arithmetic behind them, all on the light palette. Widgets are
 * rendered to images whose pixels are compared with palette colours. Pointer input is sent
 * straight to a widget as synthetic mouse events, so most tests show no window. Animated controls
 * get a manual scheduler and a fake appearance, so a test moves time forward itself and can turn
 * on Reduce Motion.
 */
#include "support/FakeAppearance.h"
#include "support/ManualScheduler.h"
#include "ui/KitSwitch.h"
#include "ui/SliderMath.h"
#include "ui/VelAdvanced.h"
#include "ui/VelAdvancedTestAccess.h"
#include "ui/VelChipButton.h"
#include "ui/VelSeg.h"
#include "ui/VelSegTestAccess.h"
#include "ui/VelSliderRow.h"
#include "ui/VelToggleRow.h"
#include "ui/VelToggleRowTestAccess.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vellaro {
namespace {

// One palette for every test, so expected colours such as ink and accent match what the widgets
// draw.
const Pal& pal() {
    return Pal::light();
}

// A widget the test already sized keeps its size, and any other takes its size hint. The image
// starts transparent, so pixels the widget does not paint stay at zero alpha.
QImage render(QWidget& widget) {
    if (!widget.testAttribute(Qt::WA_Resized))
        widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pointer input at a widget point; drags carry the held button.
void press(QWidget& w, QPointF p) {
    // The held buttons include the left one after a press and none after a release; sendEvent
    // delivers the event at once, without the event queue.
    QMouseEvent event(QEvent::MouseButtonPress, p, w.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void moveHeld(QWidget& w, QPointF p) {
    // A move reports no button of its own and the left one among those held, as Qt does during a
    // drag.
    QMouseEvent event(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void release(QWidget& w, QPointF p) {
    QMouseEvent event(QEvent::MouseButtonRelease, p, w.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void click(QWidget& w, QPointF p) {
    press(w, p);
    release(w, p);
}

// valueAt maps x across width onto lower..upper and rounds to a step; a non-finite x or a zero
// width gives lower.
TEST(SliderMath, ValueAtAPosition) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, width, lower, upper, step, expected;
    } cases[] = {
        {65, 130, 50, 300, 10, 180},  // 175 → 17.5 rounds away from zero
        {-40, 130, 50, 300, 10, 50},  // beyond the start
        {900, 130, 50, 300, 10, 300}, // beyond the end
        {0, 130, 3, 100, 10, 3},      // rounding to 0 would leave the range
        {130, 130, 0, 95, 10, 95},    // rounding to 100 would leave it too
        {inf, 130, 50, 300, 25, 50},  {std::nan(""), 130, 50, 300, 25, 50},
        {65, 0, 50, 300, 25, 50}, // an unlaid slider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " range " << c.lower << "…" << c.upper);
        EXPECT_EQ(SliderMath::valueAt(c.x, c.width, c.lower, c.upper, c.step), c.expected);
    }
}

// Badge text cuts the fraction toward zero (19.9 gives 19, -19.9 gives -19), clamps to the int
// range and shows NaN as 0.
TEST(SliderMath, BadgeTruncatesAndSurvivesAnyValue) {
    struct Case {
        double value;
        QString text;
    } cases[] = {
        {19.9, "19 ms"},
        {-19.9, "-19 ms"},
        {120, "120 ms"},
        {1e300, "2147483647 ms"},
        {-std::numeric_limits<double>::infinity(), "-2147483648 ms"},
        {std::nan(""), "0 ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderMath::badgeText(c.value, "ms"), c.text);
    // fraction gives 0 for NaN and does not clamp: -5 in 0..10 is -0.5.
    EXPECT_EQ(SliderMath::fraction(std::nan(""), 0, 10), 0);
    EXPECT_EQ(SliderMath::fraction(-5, 0, 10), -0.5);
}

TEST(SliderRow, ReportsOnlyNewSteppedValues) {
    // Starts at 120 in 50..300 with steps of 10, so the first press reports a change.
    VelSliderRow row(pal(), "Hover intent", 120, {50, 300, 10}, "ms");
    row.resize(400, 30);
    QSignalSpy values(&row, &VelSliderRow::valueChanged);
    const QRectF slider = row.sliderRect();
    // The middle of the track is 175, which rounds to 180. Moves of under a pixel stay on 180 and
    // report nothing, and dragging past the end gives 300, so exactly two values arrive.
    press(row, {slider.left() + slider.width() / 2, slider.center().y()});
    for (double dx : {0.1, 0.2, 0.3})
        moveHeld(row, {slider.left() + slider.width() / 2 + dx, slider.center().y()});
    moveHeld(row, {slider.right() + 100, slider.center().y()});
    release(row, {slider.right() + 100, slider.center().y()});
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0][0].toDouble(), 180);
    EXPECT_EQ(values[1][0].toDouble(), 300);
}

// stepped moves by whole steps and clamps at the ends. 125 goes to 130 or 120, 5000 clamps to 300
// before stepping down to 290, NaN starts from the lower end 50, and 3 goes up to 10 rather than
// 13.
TEST(SliderMath, KeyboardSteps) {
    struct Case {
        double value;
        int steps;
        double lower, upper, step, expected;
    } cases[] = {
        {120, 1, 50, 300, 10, 130},   {120, -1, 50, 300, 10, 110},
        {125, 1, 50, 300, 10, 130},   {125, -1, 50, 300, 10, 120}, // between steps: the neighbour
        {300, 1, 50, 300, 10, 300},   {50, -10, 50, 300, 10, 50},  // the ends hold
        {0.3, 1, 0, 1, 0.1, 0.4},     {0.3, -1, 0, 1, 0.1, 0.2},   // a hair off a step
        {5000, -1, 50, 300, 10, 290}, {std::nan(""), 1, 50, 300, 10, 60},
        {3, 1, 3, 100, 10, 10}, // a lower end off the steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.steps);
        EXPECT_NEAR(SliderMath::stepped(c.value, c.steps, c.lower, c.upper, c.step), c.expected,
                    1e-9);
    }
}

TEST(SliderRow, NonFiniteAndOutOfRangeValuesDrawWithoutHarm) {
    // Each value is out of range or not finite; drawing must still produce an image.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(), -1e308, 1e308}) {
        VelSliderRow row(pal(), "Hold", value, {50, 300, 10}, "ms");
        row.resize(400, 30);
        EXPECT_FALSE(render(row).isNull());
    }
}

// Sum of the absolute channel differences, from 0 to 765, with alpha ignored; the tests treat
// under 40 as the same colour.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

TEST(ChipButton, LooksByState) {
    struct Case {
        const char* name;
        VelChipButton::Look look;
        bool accentBorder;
        QColor text;
    } cases[] = {
        {"resting", {.label = "Undo"}, false, pal().ink},
        {"active", {.active = true, .label = "Rotate on dial"}, true, pal().accent},
        {"danger and active",
         {.active = true, .danger = true, .label = "Remove from dial"},
         true,
         VelChipButton::dangerColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelChipButton chip(pal(), c.look);
        const QImage image = render(chip);
        const QRectF r = chip.chipRect();
        // The stroke runs just inside the edge, halfway down the left side.
        const QColor edge = image.pixelColor(int(r.left()), int(r.center().y()));
        // Only active chips have an accent border; the resting chip's edge stays 40 or more away
        // from the accent.
        EXPECT_EQ(distance(edge, pal().accent) < 40, c.accentBorder) << edge.name().toStdString();
        // The label's strongest pixel, inside the stroke, is the text colour:
        // the stems of a label's letters cover whole pixels in any font.
        const QRect inside = r.adjusted(3, 3, -3, -3).toRect();
        // Starts at the largest possible distance, so any pixel can lower it.
        int best = 3 * 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                best = std::min(best, distance(image.pixelColor(x, y), c.text));
        EXPECT_LT(best, 40);
    }
}

TEST(ChipButton, DisabledShowsFaintAndIgnoresClicks) {
    VelChipButton on(pal(), {.label = "Undo"});
    VelChipButton off(pal(), {.disabled = true, .label = "Undo"});
    const QImage a = render(on), b = render(off);
    // Five points inside the left edge at mid height lies on the fill; the disabled chip draws it
    // at 40 % of the enabled alpha, within 3.
    const QPoint fill(int(on.chipRect().left()) + 5, int(on.chipRect().center().y()));
    EXPECT_NEAR(b.pixelColor(fill).alpha(), a.pixelColor(fill).alpha() * 0.4, 3);
    const QPoint middle = on.chipRect().center().toPoint();
    QSignalSpy clicks(&off, &VelChipButton::clicked);
    // Both chips have the same label and so the same geometry, so the enabled chip's centre also
    // falls on the disabled one.
    click(off, middle);
    EXPECT_EQ(clicks.size(), 0);
    QSignalSpy onClicks(&on, &VelChipButton::clicked);
    click(on, middle);
    EXPECT_EQ(onClicks.size(), 1);
    // Without a symbol the label starts right after the padding.
    EXPECT_EQ(on.sizeHint().width(),
              VelChipButton(pal(), {.label = "Undo", .symbol = ""}).sizeHint().width());
    EXPECT_GT(VelChipButton(pal(), {.label = "Undo", .symbol = "bolt"}).sizeHint().width(),
              on.sizeHint().width());
}

TEST(Seg, ReportsEveryClickAndShowsOnlyAnEqualOption) {
    // "Medium" is not among the options, so nothing starts selected.
    VelSeg seg(pal(), {"Small", "Standard", "Large"}, "Medium");
    QSignalSpy chosen(&seg, &VelSeg::chosen);
    const QImage none = render(seg);
    // No option selected: no accent fill anywhere in the middle option.
    const QPoint corner = seg.optionRect(1).topLeft().toPoint() + QPoint(3, 3);
    EXPECT_NE(none.pixelColor(corner), pal().accentSoft);
    seg.setSelected("Standard");
    // Clicking the option already selected emits chosen again, once per click.
    click(seg, seg.optionRect(1).center());
    click(seg, seg.optionRect(1).center());
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1][0].toString(), "Standard");
    // After Standard is selected, the middle option's corner is drawn differently from the
    // unselected state.
    EXPECT_NE(render(seg).pixelColor(corner), none.pixelColor(corner));
}

TEST(Seg, ChoosesOnlyWhenPressAndReleaseFallOnTheSameOption) {
    VelSeg seg(pal(), {"Small", "Standard", "Large"}, "Standard");
    seg.resize(seg.sizeHint());
    struct Case {
        int pressOn, releaseOn;
        bool leavesBetween; // the held pointer goes off the control and back
        QString chosen;     // empty: nothing
    } cases[] = {{0, 0, false, "Small"}, {0, 2, false, ""},     {2, 1, false, ""},
                 {2, 2, false, "Large"}, {0, 0, true, "Small"}, {1, 2, true, ""}};
    // A point 40 below the control, where a held pointer is off it.
    const QPointF below(seg.width() / 2.0, seg.height() + 40.0);
    for (const Case& c : cases) {
        // Labels each case as press * 10 + release, plus 100 when the pointer left: pressing 1,
        // leaving and releasing on 2 reads 112.
        SCOPED_TRACE(c.pressOn * 10 + c.releaseOn + (c.leavesBetween ? 100 : 0));
        QSignalSpy chosen(&seg, &VelSeg::chosen);
        press(seg, seg.optionRect(c.pressOn).center());
        if (c.leavesBetween)
            moveHeld(seg, below);
        moveHeld(seg, seg.optionRect(c.releaseOn).center());
        release(seg, seg.optionRect(c.releaseOn).center());
        // Press and release on different options emit nothing; leaving and coming back to the
        // pressed option still chooses it.
        ASSERT_EQ(chosen.size(), c.chosen.isEmpty() ? 0 : 1);
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(chosen[0][0].toString(), c.chosen);
        }
    }
}

TEST(Kit, ControlsAreReachedAndPressedFromTheKeyboard) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* chip = new VelChipButton(pal(), {.label = "Undo"});
    auto* seg = new VelSeg(pal(), {"Small", "Standard", "Large"}, "Standard");
    auto* control = new KitSwitch(pal(), false, std::nullopt);
    auto* advanced = new VelAdvanced(pal(), false, "summary", new QLabel("inside"));
    auto* slider = new VelSliderRow(pal(), "Hover intent", 120, {50, 300, 10}, "ms");
    // Added in this order, which is also the Tab order the test walks: field, chip, seg, switch,
    // advanced, slider.
    for (QWidget* w : std::initializer_list<QWidget*>{field, chip, seg, control, advanced, slider})
        column->addWidget(w);
    window.show();
    window.activateWindow();
    // Keyboard events and focus changes need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // A click never moves the focus to a control.
    click(*chip, chip->chipRect().center());
    EXPECT_TRUE(field->hasFocus());

    QSignalSpy clicks(chip, &VelChipButton::clicked);
    const QImage plain = chip->grab().toImage();
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(chip->hasFocus());
    // The ring shows around the chip, outside its body.
    const QPoint ringAt(int(chip->chipRect().left()) - 2, int(chip->chipRect().center().y()));
    EXPECT_NE(chip->grab().toImage().pixelColor(ringAt), plain.pixelColor(ringAt));
    // Space and Return each press the chip, one click apiece.
    QTest::keyClick(chip, Qt::Key_Space);
    QTest::keyClick(chip, Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 2);

    QSignalSpy chosen(seg, &VelSeg::chosen);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(seg->hasFocus());
    EXPECT_EQ(inside(*seg).focusedOption(), 1) << "the ring starts on the selection";
    // Arrow keys move the ring and choose at once. Right gives Large, a second Right at the last
    // option emits nothing, Left gives Standard, and Space chooses the ringed option again, for
    // three signals in all.
    QTest::keyClick(seg, Qt::Key_Right);
    QTest::keyClick(seg, Qt::Key_Right); // already the last
    QTest::keyClick(seg, Qt::Key_Left);
    QTest::keyClick(seg, Qt::Key_Space);
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[0][0].toString(), "Large");
    EXPECT_EQ(chosen[1][0].toString(), "Standard");
    EXPECT_EQ(chosen[2][0].toString(), "Standard");

    QSignalSpy toggled(control, &KitSwitch::toggled);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus());
    // Space asks for the negated value, true, since the switch started off.
    QTest::keyClick(control, Qt::Key_Space);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled[0][0].toBool());

    QSignalSpy opened(advanced, &VelAdvanced::toggled);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(advanced->hasFocus());
    QTest::keyClick(advanced, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1);

    // Four values: Right gives 130, Down 120, Down 110, then End gives 300; Space, and PageUp at
    // the end, emit nothing.
    QSignalSpy values(slider, &VelSliderRow::valueChanged);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(slider->hasFocus());
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Down);
    QTest::keyClick(slider, Qt::Key_Down);
    QTest::keyClick(slider, Qt::Key_Space); // no click in the middle of the track
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_PageUp); // already at the end
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0][0].toDouble(), 130);
    EXPECT_EQ(values[2][0].toDouble(), 110);
    EXPECT_EQ(values[3][0].toDouble(), 300);

    // Backtab twice from the slider passes the advanced card and lands on the switch.
    QTest::keyClick(&window, Qt::Key_Backtab);
    QTest::keyClick(&window, Qt::Key_Backtab);
    EXPECT_TRUE(control->hasFocus());
}

TEST(Kit, NarrowColumnsKeepEveryControlInside) {
    VelSeg seg(pal(), {"System", "Light", "Dark", "Charcoal", "Custom"}, "Light");
    ASSERT_LT(seg.minimumSizeHint().width(), seg.sizeHint().width());
    QSignalSpy chosen(&seg, &VelSeg::chosen);
    // Checked at both the full and the minimum width: at each, the last option stays inside and a
    // click on its centre chooses it.
    for (const QSize size : {seg.sizeHint(), seg.minimumSizeHint()}) {
        seg.resize(size);
        EXPECT_LE(seg.optionRect(4).right(), seg.width()) << size.width();
        click(seg, seg.optionRect(4).center());
    }
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1][0].toString(), "Custom");

    // The slider gives way to the label, and still spans its whole range.
    VelSliderRow row(pal(), "Hover intent", 120, {50, 300, 10}, "ms");
    // 240 is too narrow for the full slider beside its label and badge.
    row.resize(240, 30);
    const QRectF slider = row.sliderRect();
    EXPECT_LT(slider.width(), VelSliderRow::sliderWidth);
    EXPECT_GE(slider.width(), VelSliderRow::narrowestSlider);
    EXPECT_LT(slider.right(), row.badgeRect().left());
    QSignalSpy values(&row, &VelSliderRow::valueChanged);
    // Pressing at the left end gives 50, unlike the starting 120, and dragging to the right end
    // gives 300, so the narrowed track still covers the whole range.
    press(row, {slider.left(), slider.center().y()});
    moveHeld(row, {slider.right(), slider.center().y()});
    release(row, {slider.right(), slider.center().y()});
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0][0].toDouble(), 50);
    EXPECT_EQ(values[1][0].toDouble(), 300);
}

TEST(ToggleRow, ClickAsksForTheNegatedValueAndTheKnobSlidesOnTheClock) {
    test::ManualScheduler scheduler;
    test::FakeAppearance appearance;
    VelToggleRow row(pal(), "Launch at login", std::nullopt, false,
                     KitMotion::Services{scheduler, appearance});
    row.resize(300, 40);
    QSignalSpy toggled(&row, &VelToggleRow::toggled);
    KitSwitch& control = inside(row).switchControl();
    click(control, control.trackRect().center());
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled[0][0].toBool());
    EXPECT_FALSE(row.isOn()) << "the caller owns the value";

    // The knob's resting x when off; switching on moves it 18 points once the slide completes.
    const double off = control.knobCenter().x();
    row.setOn(true);
    // setOn starts the slide, but the knob moves only as the manual scheduler advances, so before
    // any advance it is still at the off position.
    EXPECT_EQ(control.knobCenter().x(), off);
    // After 500 ms the slide has finished.
    scheduler.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(control.knobCenter().x(), off + 18);

    appearance.motion = true; // Reduce Motion: it jumps
    row.setOn(false);
    EXPECT_EQ(control.knobCenter().x(), off);
}

TEST(Advanced, HeaderClickAsksToOpenAndContentFollows) {
    auto* content = new QLabel("inside");
    // Built without motion services, so opening takes effect at once.
    VelAdvanced card(pal(), false, "120 ms · 300 ms", content);
    card.resize(320, card.sizeHint().height());
    card.show();
    QSignalSpy toggled(&card, &VelAdvanced::toggled);
    click(card, card.headerRect().center());
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled[0][0].toBool());
    // Clicking the header only asks to open; the content stays hidden until setOpen(true) is
    // called.
    EXPECT_FALSE(content->isVisible());
    card.setOpen(true);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(inside(card).openness(), 1) << "without motion it jumps";
}

TEST(Advanced, ChevronTurnsOnTheClockAndJumpsUnderReduceMotion) {
    test::ManualScheduler scheduler;
    test::FakeAppearance appearance;
    VelAdvanced card(pal(), false, "summary", new QLabel("inside"),
                     KitMotion::Services{scheduler, appearance});
    // Opening starts at openness 0 and moves only as the scheduler advances: partway after 120 ms,
    // fully open by 320 ms.
    card.setOpen(true);
    EXPECT_EQ(inside(card).openness(), 0);
    scheduler.advance(std::chrono::milliseconds(120));
    EXPECT_GT(inside(card).openness(), 0);
    EXPECT_LT(inside(card).openness(), 1);
    scheduler.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(inside(card).openness(), 1);
    // With Reduce Motion, closing jumps straight to 0.
    appearance.motion = true;
    card.setOpen(false);
    EXPECT_EQ(inside(card).openness(), 0);
}

} // namespace
} // namespace vellaro
