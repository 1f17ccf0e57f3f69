// Starting a program never waits for its folder or its file: how the start
// went comes back through the event loop, and a start held in a folder on a
// mount that stopped answering is told as not answering once the patience
// has passed, and only once.
#include "platform/apps/DetachedCommand.h"
#include "platform/apps/LaunchDeadline.h"

#include "model/LogCapture.h"
#include "support/DetachedStart.h"
#include "support/ManualScheduler.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using State = LaunchOutcome::State;

struct StartCase {
    const char* name;
    QByteArray program;
    QList<QByteArray> argv;
    DetachedCommand::Place place;
    State state;
    QString error;
};

class DetachedCommandOutcome : public ::testing::TestWithParam<StartCase> {};

TEST_P(DetachedCommandOutcome, ComesBackThroughTheEventLoop) {
    const StartCase& row = GetParam();
    const LaunchOutcome outcome = test::startDetached(row.program, row.argv, row.place);
    EXPECT_EQ(outcome.state, row.state) << outcome.error.toStdString();
    EXPECT_EQ(outcome.error, row.error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetachedCommandOutcome,
    ::testing::Values(
        StartCase{"Started", "/bin/true", {"true"}, {}, State::started, {}},
        StartCase{"TheProgramIsMissing",
                  "/nonexistent/program",
                  {"program"},
                  {},
                  State::failed,
                  "No such file or directory"},
        StartCase{"TheFolderIsMissing",
                  "/bin/true",
                  {"true"},
                  {"/nonexistent/folder", {}, {}},
                  State::failed,
                  "No such file or directory"},
        StartCase{"AtHomeWhenTheFolderIsMissing",
                  "/bin/true",
                  {"true"},
                  {"/nonexistent/folder", QFile::encodeName(QDir::homePath()), {}},
                  State::started,
                  {}},
        StartCase{"NoArgumentVector", "/bin/true", {}, {}, State::failed, "no program to start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetachedCommandTest, AFolderThatDoesNotAnswerIsToldOnceAfterThePatience) {
    test::StalledMount mount(QDir::temp().filePath("detached-share"), {"work"});
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    QTemporaryDir marks;
    // Each start leaves a mark once its program runs.
    const auto touching = [&](const char* mark) {
        return QList<QByteArray>{"sh", "-c", "echo > \"$1\"", "sh",
                                 QFile::encodeName(marks.filePath(mark))};
    };
    const DetachedCommand::Place stalled{QFile::encodeName(mount.path() + "/work"), {}, {}};
    test::ManualScheduler scheduler;
    test::LogCapture log("vellaro.apps");

    QObject context;
    std::vector<LaunchOutcome> told;
    DetachedCommand::start(
        "/bin/sh", touching("kept"), QProcessEnvironment(), stalled,
        LaunchDeadline::start(scheduler, "kept", &context,
                              [&](const LaunchOutcome& o) { told.push_back(o); }));
    // Its caller goes before the folder answers.
    auto gone = std::make_unique<QObject>();
    DetachedCommand::start(
        "/bin/sh", touching("gone"), QProcessEnvironment(), stalled,
        LaunchDeadline::start(scheduler, "gone", gone.get(),
                              [&](const LaunchOutcome& o) { told.push_back(o); }));
    gone.reset();
    scheduler.advance(LaunchDeadline::patience - 1ms);
    EXPECT_TRUE(told.empty());
    scheduler.advance(1ms);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().state, State::notAnswering);

    mount.release();
    // The late start is only logged: nothing contradicts what was told.
    ASSERT_TRUE(test::waitUntil([&] { return log.count("kept started after all") == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(marks.filePath("gone")); }));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(log.count("gone started after all"), 0);
}

} // namespace
} // namespace vellaro
