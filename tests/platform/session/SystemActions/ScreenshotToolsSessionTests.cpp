/*
 * Runs ScreenshotRunner's area capture with the real scrot on a private X server and drives its
 * selection with xdotool. Each test gives ToolLauncher only a temporary folder holding a link to
 * scrot and opens an xterm, waiting for its window. It then starts a capture, waits in drag until
 * scrot grabs the pointer, drags, and checks the size of the picture written to a file or offered
 * on the clipboard. main either starts the private server and runs the tests, or, given
 * --read-clipboard-png, acts as a separate X client that prints the clipboard's PNG.
 */
#include "platform/session/SystemActions/ScreenshotRunner.h"
#include "platform/session/SystemActions/ToolLauncher.h"
#include "support/PrivateXSession.h"
#include "support/WaitUntil.h"

#include <QClipboard>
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

#include <cstdio>

namespace vellaro {
namespace {

using test::waitUntil;

// The real scrot, alone on the search path, so no other installed tool is chosen.
class ScrotSession : public ::testing::Test {
protected:
    void SetUp() override {
        const QString scrot = QStandardPaths::findExecutable(QStringLiteral("scrot"));
        if (scrot.isEmpty())
            GTEST_SKIP() << "scrot is not installed";
        // The test skips where scrot is missing. The link keeps the real binary under the name
        // scrot inside a folder that holds nothing else.
        ASSERT_TRUE(QFile::link(scrot, tools.filePath(QStringLiteral("scrot"))));
        xterm.start(QStringLiteral("xterm"),
                    {QStringLiteral("-geometry"), QStringLiteral("80x24+40+40")});
        QProcess search;
        // xdotool search --sync blocks until a window of class xterm exists, so the capture starts
        // with that window mapped.
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--class"),
                      QStringLiteral("xterm")});
        ASSERT_TRUE(search.waitForFinished(15000));
    }
    void TearDown() override {
        xterm.kill();
        xterm.waitForFinished();
    }

    // Waits until scrot holds the pointer (its selection has begun), then
    // drags from (x, y) by (width, height) with XTest.
    static void drag(int x, int y, int width, int height) {
        // A separate connection to the display named by DISPLAY, which main points at the private
        // server.
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Polls by trying to grab the pointer itself. ALREADY_GRABBED means scrot holds it; a grab
        // that succeeds is released at once so scrot can still take the pointer.
        const bool grabbed = waitUntil([&] {
            auto* reply = xcb_grab_pointer_reply(
                connection,
                xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                 XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                nullptr);
            const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
            std::free(reply);
            if (!taken) {
                xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
                xcb_flush(connection);
            }
            return taken;
        });
        xcb_disconnect(connection);
        ASSERT_TRUE(grabbed);
        QProcess xdotool;
        // Presses, moves through the midpoint, then releases at the far corner, so scrot sees
        // motion between the press and the release.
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
};

TEST_F(ScrotSession, ADragWritesAPictureOfTheDraggedArea) {
    ToolLauncher launcher({tools.path()});
    // The launcher searches only the tools folder. The runner is given an empty string and a
    // function returning the temporary folder, which the test then lists for the picture.
    ScreenshotRunner runner(launcher, {QString(), [this] { return folder.path(); }});
    runner.capture(ScreenshotArea::area, ScreenshotDestination::file);
    drag(60, 60, 200, 120);
    QString written;
    // Polls until a matching file exists and decodes as an image, because scrot may still be
    // writing it when it first appears.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList files = QDir(folder.path()).entryList({"Screenshot *.png"}, QDir::Files);
        if (files.isEmpty())
            return false;
        written = folder.filePath(files.front());
        return !QImage(written).isNull();
    }));
    const QImage picture(written);
    // Allows 2 pixels either way on the dragged 200 by 120.
    EXPECT_NEAR(picture.width(), 200, 2);
    EXPECT_NEAR(picture.height(), 120, 2);
}

TEST_F(ScrotSession, TheClipboardVariantOffersAPng) {
    ToolLauncher launcher({tools.path()});
    ScreenshotRunner runner(launcher, {QString(), [this] { return folder.path(); }});
    runner.capture(ScreenshotArea::area, ScreenshotDestination::clipboard);
    drag(80, 70, 150, 90);
    ASSERT_TRUE(waitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));
    // Another X client reads it from CLIPBOARD.
    QProcess reader;
    // The test binary itself in its helper mode, so the PNG is fetched through the X selection by
    // another client rather than from this process's own clipboard.
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-clipboard-png")});
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 20000));
    const QImage picture = QImage::fromData(reader.readAllStandardOutput(), "PNG");
    EXPECT_NEAR(picture.width(), 150, 2);
    EXPECT_NEAR(picture.height(), 90, 2);
    // The clipboard variant must leave no file in the output folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

} // namespace
} // namespace vellaro

// A helper mode: print the clipboard's image/png, as another program sees it.
int main(int argc, char** argv) {
    // Checked before any private server starts, so the helper uses the DISPLAY it inherits, which
    // is the test's own server.
    if (argc > 1 && qstrcmp(argv[1], "--read-clipboard-png") == 0) {
        QGuiApplication app(argc, argv);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray png = data ? data->data(QStringLiteral("image/png")) : QByteArray();
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        out.write(png);
        return png.isEmpty() ? 1 : 0;
    }
    // scrot grabs the pointer for its selection: on an X server of its own
    // it neither waits for nor disturbs other tests' grabs and windows.
    vellaro::test::PrivateXSession display;
    if (!display.start()) {
        std::fprintf(stderr, "scrot_session_test: no private X server\n");
        return 1;
    }
    // Set before QGuiApplication connects, so Qt and the scrot, xterm and xdotool processes
    // started from here all use the private server.
    qputenv("DISPLAY", display.display().toLocal8Bit());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
