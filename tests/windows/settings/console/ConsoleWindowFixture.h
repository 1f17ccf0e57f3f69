/*
 * Builds the settings console's real controller on the shared dial services, with fakes for
 * triggers, keyboard and mouse buttons, and gives tests helpers that turn dial-layout geometry
 * into widget points and send synthetic mouse events there. ConsoleWindowServices owns the
 * dependencies and hands them over as one Services bundle from controllerServices(). The fixture
 * builds the controller from that bundle at construction and again in relaunch(), so a relaunched
 * controller works on the same services. The point helpers read the live dial's center and layout
 * on every call, so they follow resizes. mouse() keeps a held-buttons mask across calls so that
 * press, move and release events agree with each other.
 */
#pragma once

// The settings console's real window on real settings in a temporary folder,
// sample sections, a manual clock and a fake desktop appearance; driven by
// mouse and key events at points of the live dial's layout.

#include "FakeTriggerInput.h"
#include "features/dial/DialFixture.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "platform/keptfiles/Defaults.h"
#include "windows/settings/console/ConsoleHintRow.h"
#include "windows/settings/console/ConsolePreview.h"
#include "windows/settings/console/ConsoleRootView.h"
#include "windows/settings/console/ConsoleToastView.h"
#include "windows/settings/console/SettingsWindowController.h"

#include <QApplication>
#include <QMouseEvent>

namespace vellaro::test {

// Base-class members are initialised before these, so defaults can already use the inherited
// folder's path.
struct ConsoleWindowServices : DialServices {
    Defaults defaults{folder.path() + "/defaults.ini"};
    // Each section kind gets a sample provider listing four items built from that kind's title, so
    // the dial preview has content without real providers.
    std::unique_ptr<MenuDataSource> dataSource =
        std::make_unique<MenuDataSource>(settings, trust, [](SectionKind kind) {
            auto provider = std::make_unique<SampleProvider>();
            provider->list = sampleItems(4, sectionTitle(kind));
            return std::unique_ptr<SectionProvider>(std::move(provider));
        });
    FakeConsoleTriggers triggers;
    FakeRecorderKeyboard keyboard;
    FakeButtonMonitor buttons;

    // A fresh bundle is built on each call; the two lambdas capture this and build the dial and
    // top-bar services only when invoked, so they must not outlive this object, and the empty
    // braces leave that slot default-constructed.
    SettingsWindowController::Services controllerServices() {
        return {{settings, appearance, defaults},
                {settings, notifications, defaults, scheduler},
                [this] {
                    return RadialMenuView::Services{settings,   *dataSource, scheduler,
                                                    appearance, nullptr,     false};
                },
                {},
                [this] {
                    return TopBar::Services{settings, notifications, triggers, keyboard, buttons};
                }};
    }
};

// Constructing the controller shows nothing; the window is only built by the first open(), which
// the window test checks by expecting a null window before it.
struct ConsoleWindowFixture : ConsoleWindowServices {
    std::unique_ptr<SettingsWindowController> controller =
        std::make_unique<SettingsWindowController>(controllerServices());
    // Buttons currently down across mouse() calls, so each event's buttons state matches the ones
    // pressed earlier; a drag's moves report LeftButton here while their own button is NoButton.
    Qt::MouseButtons held;

    // Shows the console and lets its layout settle.
    void open() {
        controller->show();
        // Marking the window active directly lets focus-dependent checks pass without waiting on a
        // window manager.
        QApplication::setActiveWindow(controller->window());
        // Runs the queued show and layout events, so geometry read right after open() is already
        // settled.
        QCoreApplication::processEvents();
    }
    // A fresh process on the same files.
    void relaunch() {
        // make_unique builds the new controller while the old one still exists, then the
        // assignment destroys the old one; both use the same services.
        controller = std::make_unique<SettingsWindowController>(controllerServices());
        open();
    }

    ConsoleRootView& root() const { return *controller->root(); }
    ConsoleModel& model() const { return *controller->model(); }
    RadialMenuView& dial() const { return *root().preview().dial(); }

    // Points of the live dial, in its own coordinates.
    QPointF dialPoint(double angle, double radius) const {
        // The center comes from the live widget, so the point follows any resize;
        // RadialLayout::point places it at the given angle and radius around that center.
        const Point c{dial().center().x(), dial().center().y()};
        const Point p = RadialLayout::point(angle, radius, c);
        return {p.x, p.y};
    }
    QPointF wedge(int section) const {
        const RadialLayout& l = dial().layout();
        // Halfway between the ring's inner and outer radius, at the section's angle, lies inside
        // that wedge's band.
        return dialPoint(l.sectionAngle(section), (l.ringInner + l.ringOuter) / 2);
    }
    QPointF core() const { return dial().center(); }
    QPointF fanItem(int index) const {
        // Dereferencing the optional needs an open submenu; the item count is clamped to at least
        // 1, so an empty fan still gets a position.
        const auto section = *dial().state().submenuSection();
        const auto count = std::max<std::int64_t>(inside(dial()).currentFanItems().size(), 1);
        const Point p =
            dial().layout().fanItemCenter(section, index, count, inside(dial()).fanOffset(),
                                          {dial().center().x(), dial().center().y()});
        return {p.x, p.y};
    }
    // A dial point in the console's coordinates.
    QPointF inConsole(QPointF dialPoint) const {
        // Adds the dial's origin inside the root view; a dial placed at (300, 40) turns dial point
        // (10, 10) into (310, 50).
        return dialPoint + QPointF(dial().mapTo(&root(), QPoint(0, 0)));
    }

    void mouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButton button) {
        // The press adds its button before the event is built and the release removes it first, so
        // a release reports the button it releases as no longer held.
        if (type == QEvent::MouseButtonPress)
            held |= button;
        if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        QMouseEvent event(type, p, w.mapToGlobal(p), button, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the widget has handled the event by the time this
        // returns.
        QCoreApplication::sendEvent(&w, &event);
    }
    void click(QWidget& w, QPointF p) {
        mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    void clickDial(QPointF p) { click(dial(), p); }
    // A wedge drag on the dial through `path`, released at its end.
    void dragDial(QPointF from, const std::vector<QPointF>& path) {
        mouse(dial(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Moves carry NoButton as their own button while held still has LeftButton; path must not
        // be empty, because the release uses path.back().
        for (const QPointF& p : path)
            mouse(dial(), QEvent::MouseMove, p, Qt::NoButton);
        mouse(dial(), QEvent::MouseButtonRelease, path.back(), Qt::LeftButton);
    }
    // Empty when the model shows no toast.
    QString toastText() const { return model().toast() ? model().toast()->message : QString(); }
};

} // namespace vellaro::test
