/*
 * Fake pane sources that keep their state in public fields, which tests set directly and read back
 * to count calls. Each one is also a SectionProvider whose items() is empty, so the data source
 * hands it out as a section's provider. Each mutating method edits the vectors and then calls
 * changed(). The apps fake can answer installedApps at once, or park the reply in pending until a
 * test runs it.
 */
#pragma once

// Pane sources standing in for the section providers, each a real
// SectionProvider so the data source hands it out and relays its changes.
#include "model/ActionsPaneSource.h"
#include "model/AppsPaneSource.h"
#include "model/ClipboardPaneSource.h"
#include "model/SectionProvider.h"
#include "model/WorkspacesPaneSource.h"

#include <QObject>
#include <QPointer>
#include <algorithm>

namespace vellaro::test {

class FakeAppsSource final : public SectionProvider, public AppsPaneSource {
public:
    std::vector<PinnedEntry> pins;
    std::vector<InstalledApp> installed;
    // When false, installedApps stores the reply in pending instead of calling back, so a test
    // chooses when the answer arrives.
    bool answerAtOnce = true;
    int adds = 0, entryReads = 0;

    std::vector<MenuItem> items() override { return {}; }
    // Lets a test edit pins or installed directly and then notify observers as a real provider
    // would.
    void announce() const { changed(); }

    std::vector<PinnedEntry> pinnedEntries() const override {
        // pinnedEntries is const in the interface, so the read counter is bumped through
        // const_cast.
        ++const_cast<FakeAppsSource*>(this)->entryReads;
        return pins;
    }
    QSet<QString> pinnedBundleIDs() const override {
        QSet<QString> ids;
        for (const PinnedEntry& p : pins)
            ids.insert(p.bundleID);
        return ids;
    }
    // pinnedBundleIDs is rebuilt for each app, so an app already pinned, or repeated later in the
    // same call, is added once. changed() fires even when nothing was added.
    void add(const std::vector<InstalledApp>& apps) override {
        ++adds;
        for (const InstalledApp& app : apps)
            if (!pinnedBundleIDs().contains(app.bundleID))
                pins.push_back({app.bundleID, app.name, {}, false});
        changed();
    }
    void remove(const QString& bundleID) override {
        std::erase_if(pins, [&](const PinnedEntry& p) { return p.bundleID == bundleID; });
        changed();
    }
    // An out-of-range index returns an empty function and sends no notification. Otherwise the
    // returned undo reinserts the entry at the same index and notifies again. That undo captures
    // this, so it must not run after the fake is destroyed.
    std::function<void()> removeEntry(std::int64_t index) override {
        if (index < 0 || index >= static_cast<std::int64_t>(pins.size()))
            return {};
        const PinnedEntry removed = pins[static_cast<std::size_t>(index)];
        pins.erase(pins.begin() + index);
        changed();
        return [this, removed, index] {
            pins.insert(pins.begin() + index, removed);
            changed();
        };
    }
    // Swaps the entry with the one step places away. For example, with [a,b,c], move("a",1) gives
    // [b,a,c], while move("c",1) targets index 3 and does nothing. An unknown bundle also does
    // nothing, and neither case notifies.
    void move(const QString& bundleID, std::int64_t step) override {
        const auto found = std::find_if(
            pins.begin(), pins.end(), [&](const PinnedEntry& p) { return p.bundleID == bundleID; });
        const std::int64_t i = found - pins.begin(), j = i + step;
        if (found == pins.end() || j < 0 || j >= static_cast<std::int64_t>(pins.size()))
            return;
        std::swap(pins[static_cast<std::size_t>(i)], pins[static_cast<std::size_t>(j)]);
        changed();
    }
    void installedApps(QObject* context, AppsReceiver done) override {
        if (answerAtOnce) {
            done(installed);
            return;
        }
        // The QPointer drops the reply if the context object is destroyed before pending runs.
        // installed is read when pending runs, not when the request was made.
        pending = [context = QPointer<QObject>(context), done = std::move(done), this] {
            if (context)
                done(installed);
        };
    }
    std::optional<AppLook> lookUp(const QString& bundleID) override {
        for (const InstalledApp& app : installed)
            if (app.bundleID == bundleID)
                return AppLook{app.name, {}};
        return std::nullopt;
    }
    // Every app gets the same 16×16 dark cyan image, whatever it is.
    QImage icon(const InstalledApp&) override {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        return image;
    }

    std::function<void()> pending;
};

class FakeClipboardSource final : public SectionProvider, public ClipboardPaneSource {
public:
    int clears = 0;
    std::vector<MenuItem> items() override { return {}; }
    void clearHistory() override {
        ++clears;
        changed();
    }
};

class FakeActionsSource final : public SectionProvider, public ActionsPaneSource {
public:
    // The actions the settings hide, labelled, in catalogue order.
    std::vector<std::pair<QString, QString>> catalogue;
    // Must be set before hiddenActionList is called, because calling an empty std::function
    // throws. It is called again for each catalogue entry.
    std::function<QStringList()> hidden;
    std::vector<MenuItem> items() override { return {}; }
    std::vector<std::pair<QString, QString>> hiddenActionList() override {
        std::vector<std::pair<QString, QString>> list;
        for (const auto& entry : catalogue)
            if (hidden().contains(entry.first))
                list.push_back(entry);
        return list;
    }
};

class FakeWorkspacesSource final : public SectionProvider, public WorkspacesPaneSource {
public:
    std::vector<Summary> saved;
    std::vector<std::pair<QUuid, QString>> renames;
    std::vector<QUuid> restores;
    std::vector<MenuItem> items() override { return {}; }
    void announce() const { changed(); }
    std::vector<Summary> workspaceSummaries() const override { return saved; }
    // Every call is recorded, even one with a blank name. The stored name changes only when the
    // trimmed name is non-empty, and then holds the trimmed text. changed() fires either way.
    void rename(const QUuid& id, const QString& name) override {
        renames.emplace_back(id, name);
        for (Summary& s : saved)
            if (s.id == id && !name.trimmed().isEmpty())
                s.name = name.trimmed();
        changed();
    }
    // Only records the ID; nothing is notified.
    void restore(const QUuid& id) override { restores.push_back(id); }
    void deleteWorkspace(const QUuid& id) override {
        std::erase_if(saved, [&](const Summary& s) { return s.id == id; });
        changed();
    }
};

} // namespace vellaro::test
