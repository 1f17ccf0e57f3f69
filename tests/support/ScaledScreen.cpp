/*
 * Reruns one test in a child process for each screen row. runTest starts a private Xvfb of the
 * row's size with openbox, gives the child this program's environment pointed at that display with
 * Qt scaling set, and names the row in an environment variable that current() parses back inside
 * the child. The child is this same test binary filtered to the one test, and the run passes only
 * if it exits normally with code 0 and reports one passed test. showsWhole, used in the child,
 * polls the window's framed rectangle until it fits inside the monitor.
 */
#include "support/ScaledScreen.h"

#include "support/PrivateXSession.h"
#include "support/RealWindow.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace vellaro::test {

namespace {

// Holds the row as WIDTHxHEIGHT@SCALE, as runTest writes it and current() reads it.
const char* const rowVariable = "VELLARO_TEST_SCALED_SCREEN";

// A bound on a run that hangs, not a time anything is expected to take.
constexpr int runBoundMs = 240000;

} // namespace

std::string ScaledScreen::name() const {
    return QStringLiteral("%1x%2 at %3")
        .arg(size.width())
        .arg(size.height())
        .arg(scale)
        .toStdString();
}

const std::vector<ScaledScreen>& ScaledScreen::smallRooms() {
    static const std::vector<ScaledScreen> screens{
        {QSize(1366, 768), 1.5}, {QSize(1366, 768), 2}, {QSize(1920, 1080), 2}};
    return screens;
}

std::optional<ScaledScreen> ScaledScreen::current() {
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)@([0-9.]+)$"));
    const QRegularExpressionMatch match = form.match(qEnvironmentVariable(rowVariable));
    if (!match.hasMatch())
        return std::nullopt;
    return ScaledScreen{QSize(match.captured(1).toInt(), match.captured(2).toInt()),
                        match.captured(3).toDouble()};
}

testing::AssertionResult ScaledScreen::runTest(const QString& test) const {
    PrivateXSession display;
    if (!display.start(1, size) || !display.startWindowManager())
        return testing::AssertionFailure() << "no X server with openbox of " << name();
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    environment.insert(QString::fromLatin1(rowVariable),
                       QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(scale));
    QProcess run;
    run.setProcessEnvironment(environment);
    // Merged channels let a failure message carry both stdout and stderr.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!run.waitForFinished(runBoundMs)) {
        // Killing and then waiting lets readAll collect what a hung run printed up to that point.
        run.kill();
        run.waitForFinished();
        return testing::AssertionFailure() << "the run on " << name() << " did not end:\n"
                                           << run.readAll().toStdString();
    }
    const QByteArray output = run.readAll();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 ||
        !output.contains("[  PASSED  ] 1 test"))
        return testing::AssertionFailure() << "on " << name() << ":\n" << output.toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult ScaledScreen::showsWhole(const QWidget& window) const {
    // One screen from the origin, in device pixels, like the frame rectangle.
    const QRect monitor(QPoint(), size);
    std::optional<QRect> frame;
    // frame is kept from the last poll so that a timeout can report where the window was.
    if (waitUntil([&] {
            frame = RealWindow::shownFrame(window);
            return frame && monitor.contains(*frame);
        }))
        return testing::AssertionSuccess();
    if (!frame)
        return testing::AssertionFailure() << "the window is not shown with a frame";
    return testing::AssertionFailure()
           << "its frame spans " << frame->left() << "," << frame->top() << " to " << frame->right()
           << "," << frame->bottom() << " on a screen of " << name();
}

} // namespace vellaro::test
