/*
 * Builds a clipboard history controller on test doubles. A ProviderFixture supplies the provider,
 * the manual scheduler, the settings, the pasteboard and the key sink. The provider moves into a
 * one-section data source, and a fake WindowFocus records activations. Member order matters:
 * `provider` is read before `dataSource` empties clipboard.provider, and `controller` is made last
 * because make() passes the other members by reference. settle() lets the store's background work
 * and queued Qt events finish before a test checks results.
 */
#pragma once

#include "ProviderFixture.h"
#include "features/clipboard/ClipboardStoreTestAccess.h"

#include "platform/keptfiles/Defaults.h"
#include "support/FakeAppearance.h"
#include "support/OneSectionDataSource.h"
#include "windows/clipboardhistory/ClipboardHistoryView.h"
#include "windows/clipboardhistory/ClipboardHistoryViewTestAccess.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowControllerTestAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <set>

namespace vellaro::test {

// Records every activate() and makes that window the active one. exists() is true only for ids in
// `clients`, so a test can erase an id to make its window vanish.
class FakeWindowFocus final : public WindowFocus {
public:
    WindowId active = 0;
    std::set<WindowId> clients;
    std::vector<WindowId> activated;

    WindowId activeWindow() override { return active; }
    bool exists(WindowId window) override { return clients.count(window) > 0; }
    void activate(WindowId window) override {
        activated.push_back(window);
        active = window;
    }
};

// Two distinct window ids that the fixture's fake focus knows as existing from construction.
inline constexpr WindowFocus::WindowId editorWindow = 0x1200007;
inline constexpr WindowFocus::WindowId terminalWindow = 0x1400003;

// A controller over a data source whose clipboard section is the fixture's
// provider, on a manual scheduler.
struct HistoryFixture {
    ProviderFixture clipboard;
    // Declared before dataSource, so it is read before the move takes clipboard.provider.
    ClipboardProvider* provider = clipboard.provider.get();
    test::OneSectionDataSource dataSource{SectionKind::clipboard, std::move(clipboard.provider)};
    test::FakeAppearance appearance;
    Defaults defaults{clipboard.root.filePath("defaults.ini")};
    FakeWindowFocus focus;
    std::unique_ptr<ClipboardHistoryWindowController> controller = make();

    // Both test windows count as existing until a test erases one.
    HistoryFixture() { focus.clients = {editorWindow, terminalWindow}; }

    std::unique_ptr<ClipboardHistoryWindowController> make() {
        return std::make_unique<ClipboardHistoryWindowController>(
            ClipboardHistoryWindowController::Services{*dataSource,
                                                       focus,
                                                       clipboard.scheduler,
                                                       {clipboard.settings, appearance, defaults},
                                                       [this] { return clipboard.now; }});
    }
    ClipboardHistoryView& view() const { return *controller->view(); }
    QStringList shownTitles() const {
        QStringList titles;
        for (const ClipboardEntry& entry : inside(view()).shownEntries())
            titles << entry.title;
        return titles;
    }
    // Three rounds of waiting for the store's worker and then delivering queued events, since work
    // finished in one round may queue more for the other. Each wait allows up to ten seconds.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            inside(provider->store()).waitForWorker(std::chrono::seconds(10));
            QCoreApplication::processEvents();
        }
    }
    // Its presence shows that a save reached the data folder.
    bool sealedFileExists() const {
        return QFile::exists(clipboard.dataFolder() + "/clipboard.sealed");
    }
};

} // namespace vellaro::test
