/*
 * Builds the preview RadialMenuView on its own settings and MenuDataSource, where apps and
 * workspaces get editable saved-entry providers and other kinds get sample items. It records the
 * view's preview taps, arrangement edits, first drags and later settings changes in public fields
 * that tests check. Tests drive it with press, moveTo, release, click and dragAlong, which send
 * mouse events at points taken from the view's current layout, so targets follow live reorders and
 * ghost slots. savedSections reads settings.json back to show what was really written.
 */
#pragma once

// The console's preview dial on real settings in a temporary folder, with the
// console's hooks recorded, driven by mouse events at points of its layout.

#include "EditableSections.h"
#include "features/dial/DialFixture.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace vellaro::test {

// One onArrangementEdit call; `undo` is empty when the edit offers none, as with the two-section
// refusal.
struct Edit {
    QString message;
    std::function<void()> undo;
};

class PreviewDial : public DialServices {
public:
    static constexpr double scale = 0.8; // the console's standard size
    // Width and height in pixels of the square view.
    static constexpr int side = 384;

    // In the console's preview unless a `host` window carries an overlay dial.
    explicit PreviewDial(const std::vector<SectionKind>& sections = {}, QWidget* host = nullptr) {
        // An empty list keeps the settings' default sections.
        if (!sections.empty())
            settings.setCustomSections(sections);
        // The factory lambda captures its own copy of the shared pointer, so it holds the map
        // itself rather than a pointer into this fixture.
        providers_ = std::make_shared<std::map<SectionKind, SectionProvider*>>();
        auto providers = providers_;
        dataSource =
            std::make_unique<MenuDataSource>(settings, trust, [providers](SectionKind kind) {
                std::unique_ptr<SectionProvider> provider;
                // Apps has three entries and a trailing add item; workspaces has eight and none,
                // one more than can be dragged.
                if (kind == SectionKind::apps)
                    provider = std::make_unique<SavedEntriesProvider>(
                        QStringList{"Mail", "Maps", "Music"}, QStringLiteral("Add App"));
                else if (kind == SectionKind::workspaces)
                    provider = std::make_unique<SavedEntriesProvider>(
                        QStringList{"Desk", "Couch", "Train", "Cafe", "Lab", "Library", "Home",
                                    "Attic"},
                        QString());
                else {
                    auto sample = std::make_unique<SampleProvider>();
                    sample->list = sampleItems(4, sectionTitle(kind));
                    provider = std::move(sample);
                }
                (*providers)[kind] = provider.get();
                return provider;
            });
        view = std::make_unique<RadialMenuView>(
            QSize(side, side), scale, host == nullptr,
            RadialMenuView::Services{settings, *dataSource, scheduler, appearance, nullptr, false},
            host);
        // The console never lets its preview close.
        view->onDismiss = [this] {
            if (inside(*view).previewMode())
                view->send(MenuEvent::open());
        };
        view->onPreviewTap = [this](std::optional<SectionKind> kind) { taps.push_back(kind); };
        view->onArrangementEdit = [this](const QString& message, std::function<void()> undo) {
            edits.push_back({message, std::move(undo)});
        };
        view->onFirstDrag = [this] { ++firstDrags; };
        // A view with a host is left for the host to show.
        if (!host)
            view->show();
        view->send(MenuEvent::open());
        // The observer is added after setup, so the list given above is not counted as a change.
        settingsChanges = 0;
        settings.addObserver([this] { ++settingsChanges; });
    }

    // Valid only for apps and workspaces; std::map::at throws if that kind's provider has not been
    // created yet.
    SavedEntriesProvider& saved(SectionKind kind) {
        return static_cast<SavedEntriesProvider&>(*providers_->at(kind));
    }

    // Points of the dial, from its own layout.
    Point center() const { return {view->center().x(), view->center().y()}; }
    double ringMiddle() const { return (view->layout().ringInner + view->layout().ringOuter) / 2; }
    QPointF polar(double angle, double radius) const {
        const Point p = RadialLayout::point(angle, radius, center());
        return {p.x, p.y};
    }
    QPointF wedge(int section, double along = 0) const {
        return polar(view->layout().sectionAngle(section) + along, ringMiddle());
    }
    // Needs an open fan, since the submenu section is dereferenced; the count is at least 1 so an
    // empty fan still yields a position.
    QPointF item(int index) const {
        const auto section = *view->state().submenuSection();
        const auto count = std::max<std::int64_t>(inside(*view).currentFanItems().size(), 1);
        const Point p = view->layout().fanItemCenter(section, index, count,
                                                     inside(*view).fanOffset(), center());
        return {p.x, p.y};
    }

    // Remembers the button so moves carry it and release reports it.
    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        pressed_ = button;
        send(QEvent::MouseButtonPress, p, button, button);
    }
    void moveTo(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, pressed_); }
    // The button is cleared before sending, so a release always reports no buttons held.
    void release(QPointF p) {
        const Qt::MouseButton button = pressed_;
        pressed_ = Qt::NoButton;
        send(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    // Press at `from`, move through `path` and release at its last point.
    void dragAlong(QPointF from, const std::vector<QPointF>& path) {
        press(from);
        for (const QPointF& p : path)
            moveTo(p);
        // With an empty path the release falls at the press point.
        release(path.empty() ? from : path.back());
    }

    // The section list in settings.json, as the file holds it now.
    QStringList savedSections() const {
        // Fails the test unless the saver has finished its last save, so the file reflects it; a
        // missing file gives an empty list.
        EXPECT_TRUE(KeptSaverTestAccess::settled(settings)) << "the save answered";
        QFile file(settings.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList list;
        for (const auto value : QJsonDocument::fromJson(file.readAll())["customSections"].toArray())
            list << value.toString();
        return list;
    }

    std::unique_ptr<MenuDataSource> dataSource;
    std::unique_ptr<RadialMenuView> view;

    std::vector<std::optional<SectionKind>> taps;
    std::vector<Edit> edits;
    int firstDrags = 0;
    int settingsChanges = 0;

private:
    // The global position is mapped from the view, matching the local point.
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, view->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    Qt::MouseButton pressed_ = Qt::NoButton;
    std::shared_ptr<std::map<SectionKind, SectionProvider*>> providers_;
};

inline QStringList rawValues(const std::vector<SectionKind>& kinds) {
    QStringList list;
    for (SectionKind kind : kinds)
        list << rawValue(kind);
    return list;
}

} // namespace vellaro::test
