/*
 * Runs the harness's two commands. Each command first opens window access; if that fails, it
 * prints which requirement is missing and returns noWindowAccess. capture walks the live windows,
 * stamps them with the current UTC time cut to whole seconds, and writes the file. match reads a
 * file, walks the windows again, matches the two lists and prints the report. A file failure
 * prints the escaped error and returns fileError; every other path returns done. The
 * OwnWindowAccess is destroyed when each command returns.
 */
#include "app/harness/SpikeRunner.h"

#include "app/harness/SpikeCaptureFile.h"
#include "app/harness/SpikeReport.h"
#include "app/harness/SpikeStatus.h"
#include "app/harness/SpikeText.h"
#include "core/WindowMatcher.h"
#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/SweepCatalog.h"
#include "features/workspaces/WindowAccess.h"
#include "platform/apps/AppCatalog.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/windows/X11WindowSystem.h"

#include <QDateTime>

#include <cstdio>
#include <memory>

namespace vellaro {

namespace {

// Writes the UTF-8 bytes to stdout and flushes at once, so nothing waits in a buffer and no Qt
// application is needed.
void print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The harness's own X connection with the program's window access on it.
struct OwnWindowAccess {
    // Members are built in declaration order: the scheduler before the window system that uses it,
    // and the catalog and known before access is built on them. The constructor body then fills
    // known with a synchronous scan.
    explicit OwnWindowAccess(X11Connection connection)
        : windows(std::move(connection), scheduler), access(desktopWindowAccessOn(windows, known)) {
        // A command of its own: nothing else waits while it reads the folders.
        known.take(catalog.scan());
    }

    QtScheduler scheduler;
    X11WindowSystem windows;
    const AppCatalog catalog;
    SweepCatalog known{catalog};
    WindowAccess access;
};

// Window access needs an X display and an EWMH window manager on it; none,
// with the line saying which is missing printed, otherwise.
std::unique_ptr<OwnWindowAccess> openWindowAccess() {
    // The checks run on the connection before it is moved into the access object.
    X11Connection connection = X11Connection::open();
    const char* missing = nullptr;
    if (!connection.isValid()) {
        missing = "no X display";
    } else {
        // A local scheduler that only needs to outlive this trust check.
        QtScheduler unused; // the trust watches nothing on a connection of its own
        X11WindowAccessTrust trust(unused, connection);
        if (!trust.isTrusted())
            missing = "no EWMH window manager";
    }
    if (missing) {
        print(QStringLiteral("spike: window access is not available for this binary (%1)\n")
                  .arg(QLatin1String(missing)));
        return nullptr;
    }
    // The checked connection itself is handed over, so no second connection is opened.
    return std::make_unique<OwnWindowAccess>(std::move(connection));
}

} // namespace

std::vector<CapturedWindow> SpikeRunner::liveWindows(const WindowAccess& access) {
    std::vector<CapturedWindow> windows;
    // Only the windows that sweepTargets selects are walked.
    for (const LiveWindow& live : access.liveWindows(access.sweepTargets()))
        windows.push_back(live.window);
    return windows;
}

int SpikeRunner::capture(const QString& path) {
    const std::unique_ptr<OwnWindowAccess> own = openWindowAccess();
    if (!own)
        return SpikeStatus::noWindowAccess;
    Capture capture;
    capture.windows = liveWindows(own->access);
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Drops the fractional seconds, which the file does not store; for example, 12:34:56.789
    // becomes 12:34:56.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    capture.capturedAt = now;
    QString error;
    if (!SpikeCaptureFile::write(path, capture, &error)) {
        print(QStringLiteral("spike: failed to write capture: %1\n")
                  .arg(escapedControlCharacters(error)));
        return SpikeStatus::fileError;
    }
    print(SpikeReport::captureSummary(capture, path));
    return SpikeStatus::done;
}

int SpikeRunner::match(const QString& capturePath) {
    // Access is opened before the file is read, so a missing display returns noWindowAccess even
    // when the file is also bad.
    const std::unique_ptr<OwnWindowAccess> own = openWindowAccess();
    if (!own)
        return SpikeStatus::noWindowAccess;
    QString error;
    const std::optional<Capture> capture = SpikeCaptureFile::read(capturePath, &error);
    if (!capture) {
        print(QStringLiteral("spike: failed to read capture: %1\n")
                  .arg(escapedControlCharacters(error)));
        return SpikeStatus::fileError;
    }
    // The capture comes first and the live walk second in the arguments; false is passed for the
    // last parameter.
    const MatchReport report =
        WindowMatcher::match(capture->windows, liveWindows(own->access), false);
    print(SpikeReport::matchReport(*capture, report));
    return SpikeStatus::done;
}

} // namespace vellaro
