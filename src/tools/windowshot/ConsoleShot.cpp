/*
 * Renders the settings console offscreen in named states for screenshots. renderConsole() builds a
 * throwaway settings store and defaults file, a sample data source, a frozen clock, a login item,
 * a haptics client, and still update and trigger objects. It opens the real
 * SettingsWindowController and pushes it into the requested state with synthetic clicks, keys or
 * direct calls. It then paints the window, or a widget returned by a look callback.
 * renderDialWidePanel() uses that hook to picture the whole scrolled panel, and writeConsoleSet()
 * loops over themes and states into PNG files, returning how many were saved.
 */
#include "ConsoleShot.h"

#include "StillTriggers.h"
#include "StillUpdates.h"
#include "core/RadialLayout.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/LoginItem.h"
#include "platform/session/Notifications.h"
#include "tools/samples/FixedAppearance.h"
#include "tools/samples/SampleSections.h"
#include "tools/samples/StillClock.h"
#include "tools/samples/TrustedWindowAccess.h"
#include "ui/VelAdvanced.h"
#include "windows/settings/console/ConsolePreview.h"
#include "windows/settings/console/ConsoleRootView.h"
#include "windows/settings/console/SettingsWindowController.h"
#include "windows/settings/panel/ContextPanel.h"
#include "windows/settings/panel/DialWidePanel.h"
#include "windows/settings/panel/HapticsStatusRow.h"
#include "windows/settings/presets/NamePopover.h"
#include "windows/settings/presets/PresetBarView.h"
#include "windows/settings/topbar/TopBar.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

namespace vellaro::windowshot {

namespace {

using samples::FixedAppearance;
using samples::StillClock;
using samples::TrustedWindowAccess;

// Sends a press and then a release at the same point straight to the widget, so no real pointer is
// involved; only the press reports the left button as held.
void clickAt(QWidget& widget, QPointF point) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

// Returns the widget point on the ring's middle radius at the given angle, the spot a click on
// that wedge would hit.
QPointF ringPoint(const RadialMenuView& dial, double angle) {
    const RadialLayout& l = dial.layout();
    const Point p = RadialLayout::point(angle, (l.ringInner + l.ringOuter) / 2,
                                        {dial.center().x(), dial.center().y()});
    return {p.x, p.y};
}

} // namespace

// Renders the console in one state; `look` may change the window before the
// picture is taken and return what to draw instead of the window.
QImage renderConsole(const ConsoleShot& shot,
                     const std::function<QWidget*(SettingsWindowController&)>& look) {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore settings(folder.path(), notifications);
    // Settings change in a single update, in order: theme, then the shot's prepare hook, then the
    // state-specific overrides, so the state wins over prepare.
    settings.update([&](VellaroSettings& s) {
        s.theme = shot.theme;
        if (shot.prepare)
            shot.prepare(s);
        if (shot.state == ConsoleShot::State::largeFan)
            s.scale = MenuScale::large;
        if (shot.state == ConsoleShot::State::presets ||
            shot.state == ConsoleShot::State::renamePopover) {
            // Two user presets and a custom four-section arrangement give the preset bar entries
            // to show and rename.
            s.userPresets = {
                DialPreset::make(QStringLiteral("Focus"), {SectionKind::files, SectionKind::sound}),
                DialPreset::make(QStringLiteral("Calls"),
                                 {SectionKind::sound, SectionKind::apps, SectionKind::windows})};
            s.arrangement = DialArrangement::custom;
            s.customSections = {SectionKind::clipboard, SectionKind::apps, SectionKind::actions,
                                SectionKind::windows};
        }
    });
    Defaults defaults(folder.path() + QStringLiteral("/defaults.ini"));
    // Drag coaching is marked as done for every state except coach, so only that shot shows it.
    defaults.setValue(QStringLiteral("vellaroDialDragCoached"),
                      shot.state != ConsoleShot::State::coach);
    TrustedWindowAccess trust;
    MenuDataSource dataSource(settings, trust, [&](SectionKind kind) {
        // A provider from shot.providers wins. When the hook is absent or returns null, six sample
        // items are used.
        if (shot.providers)
            if (std::unique_ptr<SectionProvider> provider = shot.providers(kind))
                return provider;
        return samples::makeSampleProvider(kind, 6);
    });
    StillClock clock;
    FixedAppearance appearance(shot.darkDesktop);
    const auto opened = Scheduler::TimePoint(std::chrono::seconds(100));
    clock.set(opened);

    // The login item's configuration path lies inside the temporary folder.
    LoginItem loginItem(QStringLiteral("/opt/vellaro/vellaro"),
                        {folder.filePath(QStringLiteral("config")), {}});
    // Nothing answers there: the haptics row offers its setup.
    MouseHapticsClient haptics(clock, QStringLiteral("127.0.0.1"), 1);
    StillUpdates updates;
    StillTriggers triggers;
    // The controller gets factories for the dial, context panel and top bar services. Each factory
    // captures locals by reference, so none may be called after this function returns.
    SettingsWindowController controller(
        {{settings, appearance, defaults},
         {settings, notifications, defaults, clock},
         [&] {
             return RadialMenuView::Services{settings,   dataSource, clock,
                                             appearance, nullptr,    false};
         },
         [&] {
             return ContextPanelHost::Services{
                 settings, &dataSource, trust, loginItem, haptics, notifications, clock, updates,
                 [] {}, [] {}, [] { return true; },
                 // The picker's own window is pictured with the apps section.
                 [](QWidget*, const QSet<QString>&, ContextPanelHost::Services::AppsReceiver) {}};
         },
         [&] {
             return TopBar::Services{settings, notifications, triggers, triggers, triggers};
         }});
    controller.show();
    ConsoleWindowFrame& window = *controller.window();
    // A fixed size keeps every picture the same dimensions. Processing events lets the layout
    // settle before the dial's geometry is read.
    window.resize(960, 620);
    QCoreApplication::processEvents();
    ConsoleRootView& root = *controller.root();
    ConsoleModel& model = *controller.model();
    RadialMenuView& dial = *root.preview().dial();
    const RadialLayout& layout = dial.layout();

    switch (shot.state) {
    case ConsoleShot::State::idle:
    case ConsoleShot::State::coach:
        break;
    case ConsoleShot::State::selected:
        // Selecting clicks the middle of the ring at the third section's angle.
        clickAt(dial, ringPoint(dial, layout.sectionAngle(2)));
        break;
    case ConsoleShot::State::toast:
        model.showToast(QStringLiteral("Sound returned to the library"), [] {});
        break;
    case ConsoleShot::State::library: {
        // Over the ring between the first two wedges: a ghost gap opens.
        const QPointF gap = ringPoint(dial, (layout.sectionAngle(0) + layout.sectionAngle(1)) / 2);
        // The gap point is offset from dial coordinates into the root view's, since the drag is
        // handled by the root.
        root.handleLibraryDrag(SectionKind::sound, gap + QPointF(dial.mapTo(&root, QPoint())));
        break;
    }
    case ConsoleShot::State::largeFan:
        // The largeFan state already set the scale to large in settings; this click is on the
        // second section's wedge.
        clickAt(dial, ringPoint(dial, layout.sectionAngle(1)));
        break;
    case ConsoleShot::State::advanced:
        // When the panel view is not a ContextPanel, the advanced group stays closed.
        if (auto* panel = dynamic_cast<ContextPanel*>(root.findChild<ContextPanelView*>()))
            panel->dialWide().advanced().setOpen(true);
        break;
    case ConsoleShot::State::hotKey: {
        // Alt+Space, which another program holds.
        TopBar& bar = *root.findChild<TopBar*>();
        // Recording starts first, so the following key press is taken as the new hot key.
        bar.toggleHotKeyRecording();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, 65, 0x20, 0x08);
        QCoreApplication::sendEvent(&dial, &key);
        break;
    }
    case ConsoleShot::State::mouse:
        root.findChild<TopBar*>()->toggleMouseRecording();
        break;
    case ConsoleShot::State::presets:
        break;
    case ConsoleShot::State::savePopover:
        root.findChild<PresetBarView*>()->openSavePopover();
        break;
    case ConsoleShot::State::renamePopover:
        // This edits the first user preset, which the settings update above sets up for this
        // state.
        root.findChild<PresetBarView*>()->openRenamePopover(model.settings().userPresets.front());
        break;
    }
    QCoreApplication::processEvents();
    // The clock jumps three seconds past opening before the picture, so anything reading it sees
    // that time gone.
    clock.set(opened + std::chrono::seconds(3));
    // When look is empty or returns null, the whole window is pictured.
    QWidget* target = look ? look(controller) : nullptr;
    if (!target)
        target = &window;
    QCoreApplication::processEvents();
    // The image is sized in device pixels and then tagged with the ratio, so rendering uses
    // logical coordinates. For example, a 960 by 620 target at ratio 2 gives 1920 by 1240.
    QImage image(target->size() * shot.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // The image is filled with the panel colour first, so areas the target leaves unpainted match
    // the console.
    image.fill(window.pal().panel);
    image.setDevicePixelRatio(shot.pixelRatio);
    target->render(&image);
    // Popups are windows of their own: drawn over the console where they show.
    if (NamePopover* popover = root.findChild<PresetBarView*>()->popover()) {
        QPainter painter(&image);
        // The offset is the popover's position minus the window's, which places it in the image
        // where it shows on screen.
        popover->render(&painter, popover->pos() - window.pos(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

// With no look callback, the window itself is pictured.
QImage renderConsole(const ConsoleShot& shot) {
    return renderConsole(shot, {});
}

QImage renderDialWidePanel(ThemeChoice theme, bool darkDesktop, MXHapticsState haptics) {
    // The advanced state opens the advanced group, so the timings appear in the panel.
    const ConsoleShot shot{ConsoleShot::State::advanced, theme, darkDesktop, 1.0};
    return renderConsole(shot, [haptics](SettingsWindowController& controller) -> QWidget* {
        ContextPanel& panel = *controller.root()->findChild<ContextPanel*>();
        // The haptics row's state is set directly after the console is built, replacing what the
        // client reported.
        panel.dialWide().hapticsRow().setState(haptics);
        QWidget& content = *panel.scrollArea().widget();
        // The content grows to its full preferred height, so the picture is not cut to the scroll
        // area's viewport.
        content.resize(content.width(), content.sizeHint().height());
        return &content;
    });
}

int writeConsoleSet(const QString& folder) {
    struct Look {
        ThemeChoice theme;
        bool dark;
        const char* name;
    };
    const Look looks[] = {{ThemeChoice::pearl, false, "pearl"},
                          {ThemeChoice::custom, false, "custom"},
                          {ThemeChoice::eclipse, false, "eclipse"},
                          {ThemeChoice::system, false, "system-light"},
                          {ThemeChoice::system, true, "system-dark"}};
    const std::pair<ConsoleShot::State, const char*> states[] = {
        {ConsoleShot::State::idle, "idle"},
        {ConsoleShot::State::selected, "selected"},
        {ConsoleShot::State::toast, "toast"},
        {ConsoleShot::State::coach, "coach"},
        {ConsoleShot::State::library, "library"},
        {ConsoleShot::State::largeFan, "large-fan"},
        {ConsoleShot::State::hotKey, "hotkey"},
        {ConsoleShot::State::mouse, "mouse"},
        {ConsoleShot::State::presets, "presets"},
        {ConsoleShot::State::savePopover, "save"},
        {ConsoleShot::State::renamePopover, "rename"},
        {ConsoleShot::State::advanced, "advanced"}};
    // Expected total: five dial-wide panels, two haptics-active panels, and five looks times
    // twelve states, 67 files when every save succeeds.
    int written = 0;
    for (const Look& look : looks) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("settings-%1-dial-wide.png").arg(look.name));
        if (renderDialWidePanel(look.theme, look.dark, MXHapticsState::needsSetup).save(file))
            ++written;
    }
    // The haptics row once the plug-in answers, light and dark.
    for (const Look& look : {looks[0], looks[2]}) {
        const QString file = QDir(folder).filePath(
            QStringLiteral("settings-%1-dial-wide-haptics-active.png").arg(look.name));
        if (renderDialWidePanel(look.theme, look.dark, MXHapticsState::active).save(file))
            ++written;
    }
    for (const Look& look : looks)
        for (const auto& [state, name] : states) {
            ConsoleShot shot{state, look.theme, look.dark, 1.0};
            const QString file =
                QDir(folder).filePath(QStringLiteral("settings-%1-%2.png").arg(look.name, name));
            if (renderConsole(shot).save(file))
                ++written;
        }
    return written;
}

} // namespace vellaro::windowshot
