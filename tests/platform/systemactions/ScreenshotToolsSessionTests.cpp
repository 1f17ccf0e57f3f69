/*
 * Drives each installed real screenshot tool on a private X server and checks that a dragged area
 * is saved to a file or offered as a PNG on the clipboard, that cancelling with Escape and a tool
 * that cannot start both report a failure, and that the folder stays empty when it should. SetUp
 * links the installed tool alone into a temporary folder used as the launcher's search path and
 * opens an xterm so there is something on screen. Drags and keys are sent with xdotool only after
 * waitForTheToolsGrab sees the tool holding the pointer. main doubles as a clipboard-reading child
 * process; otherwise it starts the private X server, points DISPLAY at it and runs the tests.
 */
#include "platform/systemactions/ScreenshotRunner.h"
#include "platform/systemactions/ToolLauncher.h"
#include "platform/x11/X11Connection.h"
#include "support/PrivateXSession.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>

namespace vellaro {
namespace {

using test::waitUntil;

// Each real screenshot tool that installs here, alone on the search path, so
// no other installed tool is chosen. Each selects an area by a drag.
class ScreenshotToolSession : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString tool = QStandardPaths::findExecutable(QLatin1String(GetParam()));
        // Called from SetUp, GTEST_SKIP skips the test body, so tools not installed here skip
        // instead of failing.
        if (tool.isEmpty())
            GTEST_SKIP() << GetParam() << " is not installed";
        ASSERT_TRUE(QFile::link(tool, tools.filePath(QLatin1String(GetParam()))));
        xterm.start(QStringLiteral("xterm"),
                    {QStringLiteral("-geometry"), QStringLiteral("80x24+40+40")});
        QProcess search;
        // --sync makes xdotool block until an xterm window exists; the wait is bounded at 15
        // seconds.
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--class"),
                      QStringLiteral("xterm")});
        ASSERT_TRUE(search.waitForFinished(15000));
    }
    void TearDown() override {
        xterm.kill();
        // Waits after killing so no xterm is left on the X server for the next test.
        xterm.waitForFinished();
    }

    // Waits until the tool holds the pointer (its selection has begun). Each
    // look takes the grab for a moment, so looks are spaced: a tool whose own
    // grab meets ours may give up its selection.
    static void waitForTheToolsGrab() {
        const X11Connection x11 = X11Connection::open();
        xcb_connection_t* connection = x11.get();
        const xcb_window_t root = x11.root();
        // Starts expired, so the first look happens at once; after that, looks are at least 150 ms
        // apart.
        QDeadlineTimer nextLook(0);
        const bool grabbed = waitUntil(
            [&] {
                if (!nextLook.hasExpired())
                    return false;
                nextLook.setRemainingTime(150);
                // Tries to grab the pointer on the root window. ALREADY_GRABBED means another
                // client, the tool, already holds it.
                auto* reply = xcb_grab_pointer_reply(
                    connection,
                    xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC,
                                     XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                    nullptr);
                const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
                // xcb replies are allocated with malloc and belong to the caller; freeing a null
                // reply is harmless.
                std::free(reply);
                if (!taken) {
                    // Our grab, if it succeeded, is released and flushed at once, so the tool can
                    // still take the pointer.
                    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
                    xcb_flush(connection);
                }
                return taken;
            },
            30000);
        ASSERT_TRUE(grabbed);
    }

    // Drags from (x, y) by (width, height) with XTest once the tool is ready.
    static void drag(int x, int y, int width, int height) {
        waitForTheToolsGrab();
        QProcess xdotool;
        // Presses at (x, y), passes through the midpoint and releases at (x + width, y + height).
        // For drag(60, 60, 200, 120) the drag runs from (60,60) through (160,120) to (260,180), a
        // 200x120 area.
        xdotool.start(QStringLiteral("xdotool"),
                      {"mousemove", QString::number(x), QString::number(y), "mousedown", "1",
                       "mousemove", QString::number(x + width / 2), QString::number(y + height / 2),
                       "mousemove", QString::number(x + width), QString::number(y + height),
                       "mouseup", "1"});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
    }

    QTemporaryDir tools;
    QTemporaryDir folder;
    QProcess xterm;

    // A runner of the tool alone, its failures collected.
    struct Capture {
        // launcher is declared before runner, so it is built first and the runner can be given it;
        // the folder getter refers to the test, which outlives each Capture.
        explicit Capture(ScreenshotToolSession& test)
            : launcher({test.tools.path()}),
              runner(launcher, {QString(), [&test] { return test.folder.path(); }}) {
            // The callback keeps this, so each Capture is built in place and never moved.
            runner.setOnFailure([this](const QString& message) { failures << message; });
        }
        ToolLauncher launcher;
        ScreenshotRunner runner;
        QStringList failures;
    };
};

TEST_P(ScreenshotToolSession, ADragWritesAPictureOfTheDraggedArea) {
    ToolLauncher launcher({tools.path()});
    ScreenshotRunner runner(launcher, {QString(), [this] { return folder.path(); }});
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    drag(60, 60, 200, 120);
    QString written;
    // A file can appear before the tool finishes writing it, so the wait lasts until a "Screenshot
    // *.png" file also decodes as an image.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList files = QDir(folder.path()).entryList({"Screenshot *.png"}, QDir::Files);
        if (files.isEmpty())
            return false;
        written = folder.filePath(files.front());
        return !QImage(written).isNull();
    }));
    const QImage picture(written);
    // The picture may differ from the dragged size by up to two pixels either way.
    EXPECT_NEAR(picture.width(), 200, 2);
    EXPECT_NEAR(picture.height(), 120, 2);
}

TEST_P(ScreenshotToolSession, TheClipboardVariantOffersAPng) {
    ToolLauncher launcher({tools.path()});
    ScreenshotRunner runner(launcher, {QString(), [this] { return folder.path(); }});
    QStringList failures;
    runner.setOnFailure([&](const QString& message) { failures << message; });
    runner.capture(ScreenshotArea::area, ScreenshotDestination::clipboard);
    drag(80, 70, 150, 90);
    ASSERT_TRUE(waitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));
    // Another X client reads it from CLIPBOARD.
    QProcess reader;
    // Starts this same test binary in its helper mode; as a separate X client it has to fetch the
    // PNG from this process through the CLIPBOARD selection.
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-clipboard-png")});
    // Waits up to 20 seconds for the reader to exit, then decodes whatever PNG bytes it printed.
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 20000));
    const QImage picture = QImage::fromData(reader.readAllStandardOutput(), "PNG");
    EXPECT_NEAR(picture.width(), 150, 2);
    EXPECT_NEAR(picture.height(), 90, 2);
    // A clipboard capture leaves the screenshot folder empty, and a correct picture comes with no
    // failure message.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Escape ends the selection: the tool leaves no picture, which is said.
TEST_P(ScreenshotToolSession, ACancelledCaptureIsTold) {
    for (const ScreenshotDestination destination :
         {ScreenshotDestination::file, ScreenshotDestination::clipboard}) {
        Capture capture(*this);
        const QStringList& failures = capture.failures;
        capture.runner.capture(ScreenshotArea::area, destination);
        waitForTheToolsGrab();
        // Again until it ends: the keyboard may be taken a moment after the pointer.
        QDeadlineTimer nextKey(0);
        ASSERT_TRUE(waitUntil(
            [&] {
                if (nextKey.hasExpired()) {
                    // Escape is sent again every 300 ms until a failure is reported, bounded at 20
                    // seconds overall.
                    QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("key"), QStringLiteral("Escape")});
                    nextKey.setRemainingTime(300);
                }
                return !failures.isEmpty();
            },
            20000));
        EXPECT_TRUE(
            failures.front().startsWith(QStringLiteral("Vellaro could not take the screenshot: ")))
            << failures.front().toStdString();
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
    }
}

// Installed but unable to run (its interpreter gone): said, never silent.
TEST_P(ScreenshotToolSession, AToolThatCannotStartIsTold) {
    // Replaces the symlink to the real tool with an executable script whose interpreter path does
    // not exist, so starting it fails.
    QFile::remove(tools.filePath(QLatin1String(GetParam())));
    QFile broken(tools.filePath(QLatin1String(GetParam())));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("#!/nonexistent/interpreter\n");
    broken.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    broken.close();
    for (const ScreenshotDestination destination :
         {ScreenshotDestination::file, ScreenshotDestination::clipboard}) {
        Capture capture(*this);
        const QStringList& failures = capture.failures;
        capture.runner.capture(ScreenshotArea::area, destination);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
        // The message names the tool that could not start.
        EXPECT_EQ(failures, QStringList(QStringLiteral("Vellaro could not take the screenshot: %1 "
                                                       "could not start.")
                                            .arg(QLatin1String(GetParam()))));
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, ScreenshotToolSession,
                         ::testing::Values("scrot", "gnome-screenshot", "xfce4-screenshooter",
                                           "spectacle"),
                         [](const auto& info) {
                             // Test parameter names may not contain '-', so "gnome-screenshot"
                             // becomes "gnome_screenshot".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace vellaro

// A helper mode: print the clipboard's image/png, as another program sees it.
int main(int argc, char** argv) {
    // Helper mode, used by TheClipboardVariantOffersAPng: it needs only a GUI application to read
    // the clipboard, not a private X server.
    if (argc > 1 && qstrcmp(argv[1], "--read-clipboard-png") == 0) {
        QGuiApplication app(argc, argv);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray png = data ? data->data(QStringLiteral("image/png")) : QByteArray();
        QFile out;
        // Wraps the process's stdout in a QFile so the raw PNG bytes go out unchanged.
        out.open(stdout, QIODevice::WriteOnly);
        out.write(png);
        // Exit status 1 means no image/png was on the clipboard.
        return png.isEmpty() ? 1 : 0;
    }
    // The tools grab the pointer for their selection: on an X server of its own
    // it neither waits for nor disturbs other tests' grabs and windows.
    vellaro::test::PrivateXSession display;
    // Without a private X server, no test can run, so the binary exits with 1 instead of running
    // on the shared display.
    if (!display.start()) {
        std::fprintf(stderr, "screenshot_tools_session_test: no private X server\n");
        return 1;
    }
    // Set before QGuiApplication is built, so Qt and every child process connect to the private
    // server.
    qputenv("DISPLAY", display.display().toLocal8Bit());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
