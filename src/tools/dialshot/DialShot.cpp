/*
 * Renders still pictures of the radial dial offscreen from a Shot description. render() builds a
 * throwaway settings store in a temporary folder, a data source over sample or live sections, a
 * clock that never moves by itself and a fixed appearance. It then drives the view with menu
 * events and paints one frame at the chosen time. writeStandardSet() renders a fixed grid of
 * themes and materials, plus fan and opening-animation shots, into PNG files and returns how many
 * were saved.
 */
#include "DialShot.h"

#include "app/shell/AppServices.h"
#include "app/shell/SectionProviderFactory.h"
#include "features/dial/RadialMenuView.h"
#include "model/MenuDataSource.h"
#include "model/ProviderAs.h"
#include "model/SettingsStore.h"
#include "model/SettlingSection.h"
#include "platform/session/Appearance.h"
#include "platform/session/Notifications.h"
#include "platform/windows/WindowAccessTrust.h"
#include "tools/samples/FixedAppearance.h"
#include "tools/samples/SampleSections.h"
#include "tools/samples/StillClock.h"
#include "tools/samples/TrustedWindowAccess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

namespace vellaro::dialshot {

using samples::FixedAppearance;
using samples::makeSampleProvider;
using samples::StillClock;
using samples::TrustedWindowAccess;

namespace {

// A busy sample desktop, so the frosted backdrop has something to blur.
QImage sampleDesktop(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(46, 94, 140));
    sky.setColorAt(0.5, QColor(180, 120, 160));
    sky.setColorAt(1, QColor(240, 190, 110));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    // Nine tiles in three rows, with hues stepped by 40 degrees, give the blur distinct shapes to
    // soften.
    for (int i = 0; i < 9; ++i) {
        p.setBrush(QColor::fromHsv((i * 40) % 360, 160, 230));
        p.drawRoundedRect(QRectF(30 + i * 47, 40 + (i % 3) * 130, 90, 60), 8, 8);
    }
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(QFont("Sans", 14));
    for (int row = 0; row < 12; ++row)
        p.drawText(20, 30 + row * 38, "The quick brown fox jumps over the lazy dog.");
    return image;
}

// Runs the event loop until the live sections have read what they show
// (the recent files, the sound server's devices), or three seconds passed.
void letLiveSectionsSettle(MenuDataSource& dataSource) {
    // The three-second limit stops a section that never settles from stalling the tool.
    const QDeadlineTimer deadline(3000);
    auto settled = [&] {
        for (const SectionKind kind : {SectionKind::files, SectionKind::sound}) {
            const auto* section = providerAs<SettlingSection>(dataSource, kind);
            // A section that providerAs does not return counts as settled.
            if (section && !section->hasSettled())
                return false;
        }
        return true;
    };
    while (!settled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    dataSource.refresh();
}

// Runs the chosen fan items' actions, each until its section announced a
// change or two seconds passed.
void chooseItems(MenuDataSource& dataSource, SectionKind section, const std::vector<int>& chosen) {
    int changes = 0;
    // The observer only counts change announcements. Its counter lives on this stack frame, so the
    // observer is removed before returning.
    const QUuid observer = dataSource.addObserver([&] { ++changes; });
    for (int index : chosen) {
        // Items are read again for each choice, since an earlier action may have changed the list.
        const std::vector<MenuItem> items = dataSource.items(section);
        // Out-of-range indices and items without an action are skipped; for example, index 9 in an
        // eight-item fan does nothing.
        if (index < 0 || index >= int(items.size()) || !items[std::size_t(index)].action)
            continue;
        const int before = changes;
        items[std::size_t(index)].action();
        const QDeadlineTimer deadline(2000);
        while (changes == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    dataSource.removeObserver(observer);
}

} // namespace

QImage render(const Shot& shot) {
    // All state lives in a temporary folder that is removed when render returns, so shots never
    // touch the user's settings.
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore settings(folder.path(), notifications);
    settings.update([&](VellaroSettings& s) {
        s.theme = shot.theme;
        s.material = shot.material;
        s.showLabels = shot.labels;
        // The arrangement is custom, so shot.sections decides the wedges; shot.section indexes
        // that list below.
        s.arrangement = DialArrangement::custom;
        s.customSections = shot.sections;
    });
    TrustedWindowAccess trust;
    const int items = shot.items;
    // The program's own sections over its services, for a live shot.
    std::optional<AppServices> app;
    std::optional<SectionProviderFactory> live;
    // Live services are built only when asked for. Otherwise the factory lambda hands out sample
    // providers with shot.items entries each.
    if (shot.live) {
        app.emplace();
        live.emplace(*app);
    }
    MenuDataSource dataSource(settings, trust, [&](SectionKind kind) {
        return live ? live->make(kind) : makeSampleProvider(kind, items);
    });
    if (shot.live)
        letLiveSectionsSettle(dataSource);
    // Choices run only when shot.section indexes one of the configured sections.
    if (!shot.choose.empty() && shot.section >= 0 && shot.section < int(shot.sections.size()))
        chooseItems(dataSource, shot.sections[std::size_t(shot.section)], shot.choose);
    StillClock clock;
    FixedAppearance appearance(shot.darkDesktop);
    // The view side is the base side scaled and rounded. For example, a base of 401 at scale 1.25
    // gives 501.25, which rounds to 501.
    const int side = int(std::lround(RadialMenuView::baseSide * shot.scale));
    RadialMenuView view(QSize(side, side), shot.scale, false,
                        {settings, dataSource, clock, appearance, nullptr, !shot.desktopBackdrop});
    if (shot.desktopBackdrop)
        view.backdrop().setSnapshot(sampleDesktop(QSize(side, side)));

    // The menu opens at a fixed time point of 100 s, and the picture is taken shot.time seconds
    // later (2 s when unset). For example, a time of 0.05 renders the frame 50 ms after opening.
    const auto opened = Scheduler::TimePoint(std::chrono::seconds(100));
    clock.set(opened);
    view.send(MenuEvent::open());
    // Both hover and submenu first point at the wedge. Submenu then presses it and, when an item
    // is given, hovers that fan item.
    if (shot.state != Shot::State::root)
        view.send(MenuEvent::pointerMoved(RadialHit::wedge(shot.section)));
    if (shot.state == Shot::State::submenu) {
        view.send(MenuEvent::primaryAction(RadialHit::wedge(shot.section)));
        if (shot.item)
            view.send(MenuEvent::pointerMoved(RadialHit::fanItem(*shot.item)));
    }
    const auto at = opened + std::chrono::duration_cast<Scheduler::Duration>(
                                 std::chrono::duration<double>(shot.time.value_or(2.0)));
    // The clock is moved before rendering, so anything reading now() agrees with the frame time.
    clock.set(at);
    return view.renderImage(shot.pixelRatio, at);
}

int writeStandardSet(const QString& folder) {
    int written = 0;
    // A render whose PNG fails to save is not counted.
    auto save = [&](const Shot& shot, const QString& name) {
        if (render(shot).save(QDir(folder).filePath(name + ".png")))
            ++written;
    };
    const std::pair<ThemeChoice, bool> themes[] = {
        {ThemeChoice::system, false},   {ThemeChoice::system, true},
        {ThemeChoice::pearl, false},    {ThemeChoice::eclipse, false},
        {ThemeChoice::charcoal, false}, {ThemeChoice::custom, false}};
    // Six theme pairings times three materials give eighteen ring shots, named
    // ring-<theme>[-dark]-<material>.
    for (const auto& [theme, dark] : themes) {
        for (const MaterialChoice material :
             {MaterialChoice::frost, MaterialChoice::matte, MaterialChoice::clear}) {
            Shot shot;
            shot.theme = theme;
            shot.darkDesktop = dark;
            shot.material = material;
            shot.state = Shot::State::hover;
            shot.section = 1;
            save(shot, QStringLiteral("ring-%1%2-%3")
                           .arg(rawValue(theme), dark ? "-dark" : "", rawValue(material)));
        }
    }
    Shot fan;
    fan.state = Shot::State::submenu;
    fan.section = 2;
    fan.item = 3;
    fan.items = 8;
    save(fan, "fan-8-hovered");
    fan.theme = ThemeChoice::eclipse;
    save(fan, "fan-8-hovered-eclipse");
    // This copy is made after the eclipse save, so the no-labels fan keeps the eclipse theme,
    // section 2 and item 3.
    Shot bare = fan;
    bare.labels = false;
    save(bare, "fan-8-no-labels");
    // Bloom shots leave every other field at its default and vary only the time, written with two
    // decimals; for example, 0.05 gives bloom-0.05.
    for (const double t : {0.0, 0.05, 0.11, 0.22}) {
        Shot bloom;
        bloom.time = t;
        save(bloom, QStringLiteral("bloom-%1").arg(t, 0, 'f', 2));
    }
    return written;
}

} // namespace vellaro::dialshot
