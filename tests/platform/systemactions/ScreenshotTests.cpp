/*
 * Tests how ScreenshotRunner chooses a screenshot tool, builds its arguments, names output files,
 * routes clipboard captures through a temporary file, reports failures and copes with a folder on
 * a stalled mount. Tools are scripted executables from FakeTools on a private search path that
 * ToolLauncher alone searches, and calls() returns the argument list of each run. The runner gets
 * a desktop name, a folder getter and a clock fixed at captureTime, so file names are predictable.
 * Captures finish asynchronously, so every outcome is polled with waitUntil.
 */
#include "platform/systemactions/ScreenshotCommand.h"
#include "platform/systemactions/ScreenshotNames.h"
#include "platform/systemactions/ScreenshotRunner.h"
#include "platform/systemactions/ToolLauncher.h"
#include "support/EncodedImages.h"
#include "support/FakeTools.h"
#include "support/ManualScheduler.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Every runner here reads this instant as "now", so all captures fall in the same second and
// compete for one name.
const QDateTime captureTime(QDate(2024, 5, 1), QTime(14, 3, 22));
// Derived from captureTime: date 2024-05-01, then "at", then 14:03:22 written with dots, giving
// this exact file name.
const QString expectedName = QStringLiteral("Screenshot 2024-05-01 at 14.03.22.png");

class ScreenshotTest : public ::testing::Test {
protected:
    // Both lambdas are stored by the runner; the folder lambda reads the fixture's folder through
    // this, so the runner must not outlive the fixture.
    ScreenshotRunner makeRunner(const QString& desktop = {}) {
        return ScreenshotRunner(
            launcher, {desktop, [this] { return folder.path(); }, [] { return captureTime; }});
    }

    test::FakeTools tools;
    // Declared after tools, so tools is constructed first and its search path already exists when
    // the launcher is built.
    ToolLauncher launcher{tools.searchPath()};
    QTemporaryDir folder;
};

TEST_F(ScreenshotTest, EachToolIsToldWhatToCaptureAndWhere) {
    struct Case {
        const char* tool;
        ScreenshotArea area;
        ScreenshotDestination destination;
        // "PATH" stands for the screenshot's file, "TEMP" for a file in a
        // private temporary folder (never the screenshot folder).
        QStringList arguments;
    };
    using A = ScreenshotArea;
    using D = ScreenshotDestination;
    // PATH is expected in the screenshot folder under expectedName; TEMP is checked separately
    // below because its name is not known in advance.
    const std::vector<Case> cases{
        {"gnome-screenshot", A::area, D::file, {"-a", "-f", "PATH"}},
        {"gnome-screenshot", A::window, D::file, {"-w", "-f", "PATH"}},
        {"gnome-screenshot", A::area, D::clipboard, {"-a", "-f", "TEMP"}},
        {"gnome-screenshot", A::window, D::clipboard, {"-w", "-f", "TEMP"}},
        {"spectacle", A::area, D::file, {"-b", "-n", "-r", "-o", "PATH"}},
        {"spectacle", A::window, D::file, {"-b", "-n", "-u", "-o", "PATH"}},
        {"spectacle", A::area, D::clipboard, {"-b", "-n", "-r", "-o", "TEMP"}},
        {"spectacle", A::window, D::clipboard, {"-b", "-n", "-u", "-o", "TEMP"}},
        {"xfce4-screenshooter", A::area, D::file, {"-r", "-s", "PATH"}},
        {"xfce4-screenshooter", A::window, D::file, {"-w", "-s", "PATH"}},
        {"xfce4-screenshooter", A::area, D::clipboard, {"-r", "-s", "TEMP"}},
        {"xfce4-screenshooter", A::window, D::clipboard, {"-w", "-s", "TEMP"}},
        {"scrot", A::area, D::file, {"-s", "PATH"}},
        {"scrot", A::window, D::file, {"-s", "PATH"}},
        {"scrot", A::area, D::clipboard, {"-s", "TEMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + (c.area == A::area ? "area" : "window") + " " +
                     (c.destination == D::file ? "file" : "clipboard"));
        // A fresh FakeTools per case puts only this tool on the path and keeps calls() limited to
        // this case's single run.
        test::FakeTools only;
        only.add(QLatin1String(c.tool));
        ToolLauncher onlyLauncher(only.searchPath());
        ScreenshotRunner runner(onlyLauncher,
                                {{}, [this] { return folder.path(); }, [] { return captureTime; }});
        runner.capture(c.area, c.destination);
        ASSERT_TRUE(waitUntil([&] { return only.calls().size() == 1; }));
        const QStringList call = only.calls().front();
        QStringList expected{QLatin1String(c.tool)};
        for (const QString& argument : c.arguments) {
            if (argument == "TEMP") {
                // The TEMP argument's position equals the number of expected entries built so far,
                // since expected starts with the tool name. For {"-a", "-f", "TEMP"} that is index
                // 3. value() gives an empty string past the end, which then fails the .png check.
                const QString given = call.value(expected.size());
                EXPECT_FALSE(given.startsWith(folder.path())) << given.toStdString();
                EXPECT_TRUE(given.endsWith(".png")) << given.toStdString();
                expected << given;
            } else {
                expected << (argument == "PATH" ? folder.filePath(expectedName) : argument);
            }
        }
        EXPECT_EQ(call, expected);
    }
}

// Every tool writes a file in a private temporary folder whose PNG we put on
// the clipboard: a tool's own copy dies with it where no clipboard manager runs.
TEST_F(ScreenshotTest, ClipboardCapturesGoThroughATemporaryFile) {
    // One 3x2 PNG is written once; each scripted tool copies these bytes, so the clipboard can be
    // compared byte for byte.
    const QByteArray png = test::png(QSize(3, 2));
    QTemporaryDir source;
    QFile pngFile(source.filePath(QStringLiteral("shot.png")));
    ASSERT_TRUE(pngFile.open(QIODevice::WriteOnly));
    pngFile.write(png);
    pngFile.close();
    for (const char* tool : {"scrot", "gnome-screenshot", "xfce4-screenshooter", "spectacle"}) {
        SCOPED_TRACE(tool);
        test::FakeTools only;
        // The loop leaves $last set to the final argument, the output path the runner chose, and
        // cp puts the PNG there as a real tool would.
        only.add(QLatin1String(tool),
                 QStringLiteral("for last; do :; done; cp '%1' \"$last\"").arg(pngFile.fileName()));
        ToolLauncher onlyLauncher(only.searchPath());
        ScreenshotRunner runner(onlyLauncher,
                                {{}, [this] { return folder.path(); }, [] { return captureTime; }});
        // Cleared so a PNG left by the previous tool cannot satisfy the wait below.
        QGuiApplication::clipboard()->clear();

        runner.capture(ScreenshotArea::area, ScreenshotDestination::clipboard);
        ASSERT_TRUE(waitUntil([] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(QStringLiteral("image/png"));
        }));
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), png);
        // The last argument of the tool's only run is the temporary path it was told to write.
        const QString written = only.calls().front().last();
        EXPECT_FALSE(written.startsWith(folder.path()));
        // The temporary folder is gone once its picture is on the clipboard.
        EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(written).path()); }));
        // A clipboard capture leaves nothing in the screenshot folder.
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
    }
}

// A capture that does not come about is told to the user (a tool that could
// not grab the pointer ends with an error and copies nothing).
TEST_F(ScreenshotTest, AFailedCaptureIsTold) {
    struct Case {
        const char* name;
        const char* tool; // null: none installed
        const char* script;
        ScreenshotDestination destination;
        const char* message;
        bool cannotStart = false; // executable, but its interpreter is missing
    };
    using D = ScreenshotDestination;
    // A nonzero exit gives "failed (status N)"; an empty script exits 0 without writing, giving
    // "saved no picture"; a signal gives "crashed"; an executable whose interpreter is missing
    // gives "could not start"; no tool at all lists the four tools searched.
    const std::vector<Case> cases{
        {"a file capture that fails", "gnome-screenshot", "exit 1", D::file,
         "Vellaro could not take the screenshot: gnome-screenshot failed (status 1)."},
        {"a clipboard capture that fails", "spectacle", "exit 2", D::clipboard,
         "Vellaro could not take the screenshot: spectacle failed (status 2)."},
        {"scrot cannot grab the pointer", "scrot", "echo couldnt grab pointer >&2; exit 1",
         D::clipboard, "Vellaro could not take the screenshot: scrot failed (status 1)."},
        {"scrot writes no picture", "scrot", "", D::clipboard,
         "Vellaro could not take the screenshot: scrot saved no picture."},
        {"a cancelled capture leaves no picture", "gnome-screenshot", "", D::clipboard,
         "Vellaro could not take the screenshot: gnome-screenshot saved no picture."},
        {"a cancelled capture to a file leaves none either", "xfce4-screenshooter", "", D::file,
         "Vellaro could not take the screenshot: xfce4-screenshooter saved no picture."},
        {"a tool that cannot start, to a file", "xfce4-screenshooter", "", D::file,
         "Vellaro could not take the screenshot: xfce4-screenshooter could not start.", true},
        {"a tool that cannot start, to the clipboard", "gnome-screenshot", "", D::clipboard,
         "Vellaro could not take the screenshot: gnome-screenshot could not start.", true},
        {"a tool that crashes", "xfce4-screenshooter", "kill -SEGV $$", D::file,
         "Vellaro could not take the screenshot: xfce4-screenshooter crashed."},
        {"no tool at all", nullptr, "", D::file,
         "Vellaro could not take the screenshot: no screenshot tool is installed "
         "(gnome-screenshot, spectacle, xfce4-screenshooter, scrot)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeTools only;
        // The broken variant is installed but cannot be executed. With no tool named, nothing is
        // added and the search path stays empty.
        if (c.tool && c.cannotStart)
            only.addBroken(QLatin1String(c.tool));
        else if (c.tool)
            only.add(QLatin1String(c.tool), QLatin1String(c.script));
        ToolLauncher onlyLauncher(only.searchPath());
        ScreenshotRunner runner(onlyLauncher,
                                {{}, [this] { return folder.path(); }, [] { return captureTime; }});
        QStringList failures;
        runner.setOnFailure([&](const QString& message) { failures << message; });
        runner.capture(ScreenshotArea::area, c.destination);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
        // Comparing the whole list also fails if a second message has already arrived.
        EXPECT_EQ(failures, QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(ScreenshotTest, TheDesktopsOwnToolComesFirst) {
    struct Case {
        const char* desktop;
        QStringList installed;
        const char* chosen;
    };
    const QStringList all{"gnome-screenshot", "spectacle", "xfce4-screenshooter", "scrot"};
    // Each desktop's own tool wins when installed, including within a colon-separated list like
    // "ubuntu:GNOME". Otherwise the cases expect the order gnome-screenshot, spectacle,
    // xfce4-screenshooter, scrot, and an empty tool name when none is installed.
    const std::vector<Case> cases{
        {"GNOME", all, "gnome-screenshot"},
        {"ubuntu:GNOME", all, "gnome-screenshot"},
        {"KDE", all, "spectacle"},
        {"XFCE", all, "xfce4-screenshooter"},
        {"XFCE", {"scrot", "spectacle"}, "spectacle"},
        {"", {"scrot", "xfce4-screenshooter"}, "xfce4-screenshooter"},
        {"LXDE", {"scrot"}, "scrot"},
        {"GNOME", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        test::FakeTools installed;
        for (const QString& tool : c.installed)
            installed.add(tool);
        ToolLauncher onlyLauncher(installed.searchPath());
        // Only the tool choice is queried and nothing is captured, so the folder getter returns an
        // empty string.
        ScreenshotRunner runner(onlyLauncher, {QLatin1String(c.desktop), [] { return QString(); }});
        EXPECT_EQ(runner.tool(), QLatin1String(c.chosen));
    }
}

TEST(ScreenshotNamesTest, NamesAreNeverShared) {
    QTemporaryDir folder;
    const auto name = [&](const char* file) { return folder.filePath(QLatin1String(file)); };
    ScreenshotNames names;
    EXPECT_EQ(names.reserve(folder.path(), captureTime),
              name("Screenshot 2024-05-01 at 14.03.22.png"));
    // Same second, the first capture still running: its name is taken.
    EXPECT_EQ(names.reserve(folder.path(), captureTime),
              name("Screenshot 2024-05-01 at 14.03.22 (2).png"));
    // A file that exists holds its name too.
    QFile existing(name("Screenshot 2024-05-01 at 14.03.22 (3).png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The bare name, (2) and the file holding (3) are all taken, so the next free suffix is (4).
    EXPECT_EQ(names.reserve(folder.path(), captureTime),
              name("Screenshot 2024-05-01 at 14.03.22 (4).png"));
    // A cancelled capture wrote nothing: its name is free again.
    names.release(name("Screenshot 2024-05-01 at 14.03.22.png"));
    // reserve hands out the lowest free name, so the released bare name comes back before (5).
    EXPECT_EQ(names.reserve(folder.path(), captureTime),
              name("Screenshot 2024-05-01 at 14.03.22.png"));
    // Another second, another name; the hour is two-digit, 24-hour.
    EXPECT_EQ(names.reserve(folder.path(), QDateTime(QDate(2024, 12, 31), QTime(9, 5, 7))),
              name("Screenshot 2024-12-31 at 09.05.07.png"));
}

TEST_F(ScreenshotTest, TwoCapturesInOneSecondKeepBothFiles) {
    // Writes an empty file at the path it is given, enough to make the name taken on disk.
    tools.add(QStringLiteral("gnome-screenshot"),
              QStringLiteral("for last; do :; done; : > \"$last\""));
    ScreenshotRunner runner = makeRunner();
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    // The second capture starts while the first may still be running, both in the fixed second, so
    // only a reservation keeps their names apart.
    runner.capture(ScreenshotArea::window, ScreenshotDestination::file);
    ASSERT_TRUE(waitUntil([&] { return tools.calls().size() == 2; }));
    // QDir::count() includes "." and "..", so 4 means both picture files exist.
    ASSERT_TRUE(waitUntil([&] { return QDir(folder.path()).count() == 4; }));
    // Sorted by name, "(2)" comes first because the space after the seconds sorts before the dot
    // of ".png".
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"Screenshot 2024-05-01 at 14.03.22 (2).png",
                           "Screenshot 2024-05-01 at 14.03.22.png"}));
    // The same second once more, after both ended: the files hold the names.
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    ASSERT_TRUE(waitUntil([&] { return tools.calls().size() == 3; }));
    // Both earlier captures have ended and released their reservations, but their files still hold
    // the bare name and (2), so the third capture gets (3).
    EXPECT_EQ(tools.calls().back().back(),
              folder.filePath("Screenshot 2024-05-01 at 14.03.22 (3).png"));
}

// The pictures folder on a share that stops answering, looked at on lanes
// whose time the test moves.
class StalledScreenshotTest : public ScreenshotTest {
protected:
    // The default script is enough here; these tests check only whether and when the tool is run.
    StalledScreenshotTest() { tools.add(QStringLiteral("gnome-screenshot")); }
    // The lanes wait for their threads as they go: the share answers first.
    ~StalledScreenshotTest() override { share.release(); }

    // Serves a share whose Pictures folder stops answering until release() is called.
    test::StalledMount share{folder.filePath("share"), {"Pictures"}};
    ManualScheduler scheduler;
    // Lanes timed by a ManualScheduler: time passes only when the test calls advance(), so "stuck"
    // is reached at a moment the test chooses.
    PathLanes lanes{scheduler};
    const QString pictures = share.path() + "/Pictures";
    // Declared after share, lanes and pictures, which it uses, so those exist when it is built.
    // Each lambda copies pictures by value.
    ScreenshotRunner runner{launcher,
                            {{},
                             [where = pictures] { return where; },
                             [] { return captureTime; },
                             [where = pictures] { return where; },
                             [this]() -> PathLanes& { return lanes; }}};
};

// The screenshot folder on a network share that stopped answering: asking
// for a capture returns at once, and the capture goes ahead when it answers
// within a few seconds.
TEST_F(StalledScreenshotTest, AFolderOnAStalledMountHoldsNothing) {
    ASSERT_TRUE(share.isMounted()) << share.error().toStdString();
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    // Gives the runner up to 100 ms of event processing; no run in that time shows the capture
    // waits on the folder instead of blocking or proceeding.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(tools.calls().empty()) << "no name could be found yet";
    share.release();
    ASSERT_TRUE(waitUntil([&] { return tools.calls().size() == 1; }));
    // After the share answers, the capture is taken with the usual name inside Pictures.
    EXPECT_EQ(tools.calls().front().back(), pictures + "/" + expectedName);
}

// Click after click into a folder that does not answer: the person is told
// once that it is not answering, and no capture is taken late, after the
// folder answers again; the next click then captures.
TEST_F(StalledScreenshotTest, AFolderThatDoesNotAnswerIsToldAndNoCaptureComesLate) {
    ASSERT_TRUE(share.isMounted()) << share.error().toStdString();
    QStringList told;
    runner.setOnFailure([&told](const QString& message) { told << message; });
    // Nine clicks pile up on a folder that does not answer.
    for (int click = 0; click < 9; ++click)
        runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(told.isEmpty()) << "not late yet";
    // Moving the manual clock past the stuck threshold is what makes the lane count as stuck and
    // triggers the single message.
    scheduler.advance(PathLanes::defaultStuckAfter);
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    // A tenth click after the message; the size check below shows it adds no second message.
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told.front().contains(pictures + " is not answering"))
        << told.front().toStdString();

    share.release();
    // Waits until the lanes no longer count the path as stuck, then gives queued work a moment to
    // show up.
    ASSERT_TRUE(waitUntil([&] { return !lanes.isStuck(pictures); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // None of the ten clicks made while the folder was stuck turn into a capture.
    EXPECT_TRUE(tools.calls().empty()) << "a capture came late";
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    ASSERT_TRUE(waitUntil([&] { return tools.calls().size() == 1; }));
    // A capture that succeeds after recovery adds no further message.
    EXPECT_EQ(told.size(), 1);
}

} // namespace
} // namespace vellaro
