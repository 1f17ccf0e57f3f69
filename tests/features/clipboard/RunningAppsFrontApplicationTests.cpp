/*
 * Tests RunningAppsFrontApplication against a fake RunningApps and a real catalog built from one
 * desktop entry in a temporary folder. Each name lookup is queued rather than answered, so the
 * test decides when an entry's read finishes. current() reports the active id at once, with an
 * empty name until its read is answered. The `changed` signal carries the previous and the new
 * application as the fake switches the active one.
 */
#include "features/clipboard/RunningAppsFrontApplication.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/RunningApps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace vellaro {
namespace {

class FakeRunningApps final : public RunningApps {
public:
    QString active;
    bool activeHasWindows = true;
    QSet<QString> runningIds() const override {
        // The active id counts as running only while it has windows, which lets a test mimic an
        // application whose last window closed.
        return activeHasWindows ? QSet<QString>{active} : QSet<QString>{};
    }
    QString activeApp() const override { return active; }
    bool activate(const QString&) override { return false; }
    void hide(const QString&) override {}
    void quit(const QString&) override {}
    void switchTo(const QString& next) {
        const QString previous = std::exchange(active, next);
        Q_EMIT activeAppChanged(previous, active);
    }
};

struct Fixture {
    QTemporaryDir data;
    FakeRunningApps apps;
    std::unique_ptr<RunningAppsFrontApplication> front;

    Fixture() {
        QDir().mkpath(data.filePath("applications"));
        QFile entry(data.filePath("applications/org.gnome.TextEditor.desktop"));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        // With the Name[de] line, the German locale given to the catalog yields "Texteditor"
        // instead of the default Name.
        entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
                    "Exec=gnome-text-editor\n");
        entry.close();
        const AppCatalog catalog(AppCatalog::Options{{data.path()}, {}, "de_DE.UTF-8"});
        front = std::make_unique<RunningAppsFrontApplication>(
            apps, [this, catalog](const QString& id, QObject*,
                                  std::function<void(const QString&)> answer) {
                reads.push_back([catalog, id, answer] {
                    const auto found = catalog.find(id);
                    // An id that has no entry is answered with an empty name.
                    answer(found ? found->name : QString());
                });
            });
    }

    // The entries' reads, answered when the test says.
    void answerReads() {
        // Exchanging empties the queue before the reads run, so any reads queued while answering
        // wait for the next call.
        for (const auto& read : std::exchange(reads, {}))
            read();
    }
    std::vector<std::function<void()>> reads;
};

TEST(RunningAppsFrontApplication, NamesTheActiveApplicationFromItsDesktopEntry) {
    Fixture f;
    EXPECT_FALSE(f.front->current()) << "no active window";
    f.apps.active = "org.gnome.TextEditor";
    // The id is known before its name, which arrives only with the answered read.
    EXPECT_EQ(f.front->current(), (SourceApplication{"org.gnome.TextEditor", ""}))
        << "its entry is still being read";
    f.answerReads();
    EXPECT_EQ(f.front->current(), (SourceApplication{"org.gnome.TextEditor", "Texteditor"}));
    EXPECT_TRUE(f.reads.empty()) << "an entry is read once";
    f.apps.active = "XTerm"; // a window class without a desktop entry
    // Called only so that XTerm's read is queued before answering.
    f.front->current();
    f.answerReads();
    EXPECT_EQ(f.front->current(), (SourceApplication{"XTerm", ""}));
    // Its last window closed while the window manager still names it active.
    f.apps.activeHasWindows = false;
    EXPECT_FALSE(f.front->current());
}

TEST(RunningAppsFrontApplication, AnActivationReportsThePreviousAndTheNewApplication) {
    Fixture f;
    f.apps.active = "org.gnome.TextEditor";
    f.front->current();
    f.answerReads();
    std::vector<std::pair<std::optional<SourceApplication>, std::optional<SourceApplication>>> seen;
    QObject::connect(
        f.front.get(), &FrontApplication::changed,
        [&](const auto& previous, const auto& current) { seen.emplace_back(previous, current); });
    f.apps.switchTo("XTerm");
    f.apps.switchTo("");
    ASSERT_EQ(seen.size(), 2u);
    // The previous application carries the name that was read before the switch.
    EXPECT_EQ(seen[0].first->name, "Texteditor");
    EXPECT_EQ(seen[0].second->bundleID, "XTerm");
    EXPECT_EQ(seen[1].first->bundleID, "XTerm");
    // An empty active id is reported as no application.
    EXPECT_FALSE(seen[1].second);
}

} // namespace
} // namespace vellaro
