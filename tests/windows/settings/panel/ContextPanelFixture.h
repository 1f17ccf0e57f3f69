/*
 * Builds the context panel offscreen on a settings store in a temporary folder, with a host that
 * records the panel's requests to the console, a manual clock and a login item in the temporary
 * config folder. open() places the panel 560 pixels from the left of a 900×3000 root and
 * subscribes to the store's change notice, so each save is counted and passed to the panel.
 * mouse() keeps track of the buttons held, so presses, moves and releases sent straight to a
 * widget carry the state a real drag would; click, choose, flip and dragTile build on it at points
 * from the widgets' own geometry.
 */
#pragma once

// The context panel offscreen on real settings in a temporary folder, a
// host that records what the panel asks of the console, a manual clock and
// a login item in temporary XDG folders; driven by mouse events at points of
// the widgets' own geometry.
#include "model/EffectiveSections.h"
#include "model/SettingsStore.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/session/LoginItem.h"
#include "platform/session/Notifications.h"
#include "platform/windows/WindowAccessTrust.h"
#include "support/FakeUpdateControls.h"
#include "support/ManualScheduler.h"
#include "ui/KitSwitch.h"
#include "ui/VelAdvanced.h"
#include "ui/VelChipButton.h"
#include "ui/VelRowView.h"
#include "ui/VelSeg.h"
#include "ui/VelSliderRow.h"
#include "ui/VelToggleRow.h"
#include "ui/VelToggleRowTestAccess.h"
#include "windows/settings/kit/PermissionRow.h"
#include "windows/settings/kit/PermissionRowTestAccess.h"
#include "windows/settings/kit/StatusDot.h"
#include "windows/settings/library/LibrarySearchField.h"
#include "windows/settings/library/LibrarySearchFieldTestAccess.h"
#include "windows/settings/library/LibrarySection.h"
#include "windows/settings/library/LibrarySectionTestAccess.h"
#include "windows/settings/library/LibraryTile.h"
#include "windows/settings/library/LibraryTileTestAccess.h"
#include "windows/settings/model/ContextPanelHost.h"
#include "windows/settings/panel/ContextPanel.h"
#include "windows/settings/panel/DialWidePanel.h"
#include "windows/settings/panel/DialWidePanelTestAccess.h"
#include "windows/settings/panel/HapticsStatusRow.h"
#include "windows/settings/panel/UpdatesGroup.h"
#include "windows/settings/panes/SectionPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro::test {

// Answers isTrusted() with whatever a test put in trusted, and counts in asked how often it was
// consulted.
class SwitchableTrust final : public WindowAccessTrust {
public:
    bool trusted = false;
    int asked = 0;
    bool isTrusted() override {
        ++asked;
        return trusted;
    }
};

// The console's side of the seam: the store's settings, a selection, and
// every library gesture written down.
class RecordingHost final : public ContextPanelHost {
public:
    // Binds the root by reference only; the fixture constructs the root after the host, so the
    // constructor must not use it.
    RecordingHost(SettingsStore& store, QWidget& root) : store_(store), root_(root) {}
    const Pal& pal() const override { return Pal::light(); }
    const VellaroSettings& settings() const override { return store_.settings(); }
    std::optional<SectionKind> selection() const override { return selection_; }
    void setSelection(std::optional<SectionKind> section) override { selection_ = section; }
    void showToast(const QString& message, std::function<void()> undo) override {
        toasts.append(message);
        undos.push_back(std::move(undo));
    }
    void handleLibraryDrag(SectionKind section, QPointF location) override {
        drags.emplace_back(section, location);
    }
    void handleLibraryDrop(SectionKind section) override { drops.push_back(section); }
    // Unlike drag and drop, which are only written down, an append also changes the store, adding
    // the section after the sections the dial shows now.
    void handleLibraryAppend(SectionKind section) override {
        appends.push_back(section);
        store_.addSection(section, effectiveSections(store_.settings()));
    }
    QWidget* coordinateRoot() override { return &root_; }

    std::vector<std::pair<SectionKind, QPointF>> drags;
    std::vector<SectionKind> drops, appends;
    QStringList toasts;
    std::vector<std::function<void()>> undos;

private:
    SettingsStore& store_;
    QWidget& root_;
    std::optional<SectionKind> selection_;
};

struct ContextPanelFixture {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore store{folder.path(), notifications};
    ManualScheduler scheduler;
    SwitchableTrust trust;
    LoginItem loginItem{QStringLiteral("/opt/vellaro/vellaro"),
                        {folder.filePath(QStringLiteral("config")), {}}};
    // Nothing listens there: every probe says the plug-in is away. A test
    // may point it at its own plug-in before open().
    std::unique_ptr<MouseHapticsClient> haptics =
        std::make_unique<MouseHapticsClient>(scheduler, QStringLiteral("127.0.0.1"), 1);
    FakeUpdateControls updates;
    // Read through a lambda each time the panel asks, so a test can change it even after open().
    bool hapticsHardware = false;
    // Declared before the root so that it outlives the panel's widgets.
    RecordingHost host{store, root};
    QWidget root;
    ContextPanel* panel = nullptr;
    MenuDataSource* dataSource = nullptr;
    decltype(ContextPanelHost::Services::pickApps) pickApps;
    int saves = 0;
    // The buttons down at this moment, kept across calls to mouse() so move events report them as
    // held.
    Qt::MouseButtons held;

    void open() {
        // The services are gathered here, so trust, haptics, dataSource and pickApps must be set
        // before open() for the panel to get them.
        ContextPanelHost::Services services{store,
                                            dataSource,
                                            trust,
                                            loginItem,
                                            *haptics,
                                            notifications,
                                            scheduler,
                                            updates,
                                            {},
                                            {},
                                            [this] { return hapticsHardware; },
                                            pickApps};
        auto* row = new QHBoxLayout(&root);
        row->setContentsMargins(0, 0, 0, 0);
        // The 560-pixel spacer and the panel's fixed 340 make up the root's width of 900, so the
        // panel sits 560 pixels from the root's left edge; coordinateRoot() hands this root to the
        // panel.
        row->addSpacing(560);
        panel = new ContextPanel(host, services, &root);
        panel->setFixedWidth(340);
        row->addWidget(panel);
        // Subscribed only once the panel exists, since the handler calls into it; saves counts
        // each change notice.
        notifications.observe(QStringLiteral("vellaroSettingsDidChange"), [this](QObject*) {
            ++saves;
            panel->settingsChanged();
        });
        root.resize(900, 3000);
        root.show();
        // Lets the show and the layouts finish, so the geometry tests read afterwards is current.
        QCoreApplication::processEvents();
    }
    DialWidePanel& wide() const { return panel->dialWide(); }

    void mouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        if (type == QEvent::MouseButtonPress)
            held |= button;
        if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        // A move carries Qt::NoButton as its own button but the held set as its buttons: press
        // left, move, release sends Left with Left, NoButton with Left, then Left with none.
        QMouseEvent event(type, p, w.mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }
    void click(QWidget& w, QPointF p) {
        mouse(w, QEvent::MouseButtonPress, p);
        mouse(w, QEvent::MouseButtonRelease, p);
    }
    void choose(VelSeg& seg, const QString& option) {
        click(seg, seg.optionRect(seg.options().indexOf(option)).center());
    }
    void flip(VelToggleRow& row) {
        KitSwitch& control = inside(row).switchControl();
        click(control, control.trackRect().center());
    }
    QJsonObject savedFile() const {
        // Reads only after the store's saver has answered, so the file holds the latest save.
        EXPECT_TRUE(KeptSaverTestAccess::settled(store)) << "the save answered";
        QFile file(folder.filePath(QStringLiteral("settings.json")));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    LibraryTile& tile(SectionKind kind) const {
        // Reaches the tile through two test-access layers: the wide panel's library section, then
        // its tile for kind.
        return *inside(inside(wide()).library()).tile(kind);
    }
    // Drags a tile from its centre through `steps` moves of `stride` each.
    void dragTile(SectionKind kind, int steps, QPointF stride, bool release = true) {
        LibraryTile& t = tile(kind);
        // A tile centred at (50,20) dragged 3 steps of (10,0) gets moves at (60,20), (70,20) and
        // (80,20) and a release at (80,20); with release false the button stays held for the test
        // to go on.
        QPointF p = QRectF(t.rect()).center();
        mouse(t, QEvent::MouseButtonPress, p);
        for (int i = 0; i < steps; ++i)
            mouse(t, QEvent::MouseMove, p += stride);
        if (release)
            mouse(t, QEvent::MouseButtonRelease, p);
    }
};

} // namespace vellaro::test
