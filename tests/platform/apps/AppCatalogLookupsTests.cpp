// The catalog's look-ups with one data folder on a mount that stopped
// answering: they answer with what the other folders say once the bound
// passes, name the folder, and later ones do not wait for it again.
#include "platform/apps/AppCatalogLookups.h"

#include "platform/files/PathLanes.h"
#include "support/ManualScheduler.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

QStringList namesOf(const std::vector<DesktopEntry>& entries) {
    QStringList names;
    for (const DesktopEntry& entry : entries)
        names << entry.name;
    names.sort();
    return names;
}

class AppCatalogLookupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
        for (const auto& [id, name] : {std::pair("editor", "System Editor"), {"plain", "Plain"}})
            ASSERT_TRUE(test::writeTextFile(
                system.path() + "/applications/" + id + ".desktop",
                QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n"));
    }

    AppCatalog::Options options() const {
        return AppCatalog::Options{{mount.path(), system.path()}, {}, {}};
    }

    QTemporaryDir folder, system;
    test::StalledMount mount{folder.path() + "/user"};
    test::ManualScheduler scheduler;
    QObject context;
};

TEST(AppCatalogLookups, AScanGoesOnWithWhatAFolderThatStoppedAnsweringSaidLast) {
    QTemporaryDir user, system;
    const auto install = [](const QString& data, const char* id, const char* name) {
        return test::writeTextFile(
            data + "/applications/" + id + ".desktop",
            QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n");
    };
    ASSERT_TRUE(install(user.path(), "mine", "Mine"));
    ASSERT_TRUE(install(system.path(), "plain", "Plain"));
    QTemporaryDir mounts;
    test::StalledMount mount(test::StalledMount::Mirror{user.path()}, mounts.path() + "/user");
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QString stalled = mount.path() + "/applications";
    test::ManualScheduler scheduler;
    QObject context;
    AppCatalogLookups lookups(
        AppCatalog(AppCatalog::Options{{mount.path(), system.path()}, {}, {}}), pathLanes(),
        scheduler);
    std::optional<AppCatalogLookups::Scan> scan;
    const auto askScan = [&] {
        scan.reset();
        lookups.scan(&context, [&](AppCatalogLookups::Scan answer) { scan = std::move(answer); });
    };

    askScan();
    ASSERT_TRUE(waitUntil([&] { return scan.has_value(); }));
    EXPECT_EQ(namesOf(scan->shown), QStringList({"Mine", "Plain"}));
    EXPECT_TRUE(scan->notAnswering.isEmpty());

    // The scan waits for the stalled folder up to the bound, then goes on
    // with what it said last.
    mount.stall();
    askScan();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scan);
    scheduler.advance(AppCatalogLookups::defaultBound);
    ASSERT_TRUE(waitUntil([&] { return scan.has_value(); }));
    EXPECT_EQ(namesOf(scan->shown), QStringList({"Mine", "Plain"}));
    EXPECT_TRUE(scan->notAnswering.contains(stalled));

    // Known not to answer: the next look-ups do not wait for it at all (the
    // other folder counts again once its answer, late for the bound, is in).
    ASSERT_TRUE(waitUntil([&] {
        if (scan && scan->notAnswering != QStringList{stalled})
            askScan();
        return scan && scan->notAnswering == QStringList{stalled};
    }));
    EXPECT_EQ(namesOf(scan->shown), QStringList({"Mine", "Plain"}));
    std::optional<AppCatalogLookups::Found> found;
    lookups.find("plain", &context, [&](AppCatalogLookups::Found answer) { found = answer; });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    ASSERT_TRUE(found->entry);
    EXPECT_EQ(found->entry->name, "Plain");
    EXPECT_EQ(found->notAnswering, QStringList{stalled});

    // Once it answers again, it counts again.
    mount.release();
    ASSERT_TRUE(waitUntil([&] {
        if (scan && !scan->notAnswering.isEmpty())
            askScan();
        return scan && scan->notAnswering.isEmpty();
    }));
    EXPECT_EQ(namesOf(scan->shown), QStringList({"Mine", "Plain"}));
}

TEST_F(AppCatalogLookupsTest, AFindWaitsForTheFolderThatDecidesOnlyUpToTheBound) {
    AppCatalogLookups lookups(AppCatalog(options()), pathLanes(), scheduler);
    std::optional<AppCatalogLookups::Found> found;
    lookups.find("editor", &context, [&](AppCatalogLookups::Found answer) { found = answer; });
    scheduler.advance(AppCatalogLookups::defaultBound / 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(found) << "the user's folder decides first";
    scheduler.advance(AppCatalogLookups::defaultBound / 2);
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    ASSERT_TRUE(found->entry);
    EXPECT_EQ(found->entry->name, "System Editor");
    EXPECT_EQ(found->notAnswering, QStringList{mount.path() + "/applications"});
}

TEST_F(AppCatalogLookupsTest, AnswersGoNowhereOnceTheirContextIsGone) {
    mount.release();
    AppCatalogLookups lookups(AppCatalog(options()), pathLanes(), scheduler);
    auto gone = std::make_unique<QObject>();
    bool called = false;
    lookups.find("editor", gone.get(), [&](AppCatalogLookups::Found) { called = true; });
    lookups.scan(gone.get(), [&](AppCatalogLookups::Scan) { called = true; });
    gone.reset();
    // A find of the same ID for a living context answers after both.
    std::optional<AppCatalogLookups::Found> found;
    lookups.find("editor", &context, [&](AppCatalogLookups::Found answer) { found = answer; });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    ASSERT_TRUE(found->entry);
    EXPECT_TRUE(found->notAnswering.isEmpty());
}

} // namespace
} // namespace vellaro
