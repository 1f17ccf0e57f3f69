// One copy runs per display: a later launch, however it names the display,
// hands its request to the running copy, and the selection that marks the
// running copy answers as a manager selection does.
#include "VellaroStart.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace vellaro {
namespace {

using test::waitUntil;

// One copy per X server whatever DISPLAY says and whatever runtime folder a
// launch sees; a later launch hands its request over and exits 0.
TEST_F(VellaroStart, ALaterLaunchOpensTheConsoleOfTheRunningCopy) {
    const QString display = qEnvironmentVariable("DISPLAY"); // ":N" in the private session
    ASSERT_TRUE(display.startsWith(QLatin1Char(':')));
    startFirst();
    const std::vector<std::pair<QString, QString>> cases[] = {
        {{QStringLiteral("DISPLAY"), display}},
        {{QStringLiteral("DISPLAY"), display + QStringLiteral(".0")}},
        {{QStringLiteral("DISPLAY"), QStringLiteral("unix") + display}},
        {{QStringLiteral("DISPLAY"), QStringLiteral("unix/") + display}},
        {{QStringLiteral("DISPLAY"), QStringLiteral(":0") + display.mid(1)}},
        {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}},
    };
    int asked = 0;
    for (const auto& changes : cases) {
        SCOPED_TRACE((changes[0].first + '=' + changes[0].second).toStdString());
        QProcess second;
        const QByteArray log = runToExit(second, changes);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << log.constData();
        EXPECT_TRUE(waitUntil([&] {
            return firstLog_.count("Asked for the settings console") > asked;
        })) << firstLog_.constData();
        asked = int(firstLog_.count("Asked for the settings console"));
    }
    EXPECT_TRUE(waitUntil([] { return shown(QStringLiteral("Vellaro")); }));
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_FALSE(firstLog_.contains("Could not register hot key")) << firstLog_.constData();
}

// Both look for the selection at once: the server lets one take it, and the
// other hands its request over.
TEST_F(VellaroStart, TwoCopiesStartedTogetherLeaveOne) {
    test::VellaroHome::markSetupDone();
    QProcess second;
    QByteArray secondLog;
    start(first_, firstLog_, {});
    start(second, secondLog, {});
    ASSERT_TRUE(waitUntil(
        [&] {
            return first_.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning;
        },
        30000));
    QProcess& ended = first_.state() == QProcess::NotRunning ? first_ : second;
    QProcess& running = &ended == &first_ ? second : first_;
    const QByteArray& runningLog = &ended == &first_ ? secondLog : firstLog_;
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_TRUE(
        waitUntil([&] { return runningLog.contains("Asked for the settings console"); }, 30000))
        << runningLog.constData();
    EXPECT_EQ(running.state(), QProcess::Running);
    second.terminate();
    second.waitForFinished(5000);
}

// The one-copy selection is a manager selection: another client asking what
// it converts to is answered, and anything else is refused.
TEST_F(VellaroStart, TheSelectionAnswersTargetsAndTimestamp) {
    startFirst();
    const X11Connection x11 = X11Connection::open();
    ASSERT_TRUE(x11.isValid());
    xcb_connection_t* c = x11.get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x11.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_VELLARO_S" + QByteArray::number(x11.screenNumber());
    const auto atoms =
        x11.atoms().atoms({std::string_view(name.constData(), std::size_t(name.size())), "TARGETS",
                           "TIMESTAMP", "_VELLARO_TEST_ANSWER"});
    const xcb_atom_t selection = atoms[0];
    const xcb_atom_t targets = atoms[1];
    const xcb_atom_t timestamp = atoms[2];
    const xcb_atom_t into = atoms[3];

    // The property the owner filled in, or XCB_ATOM_NONE when it refused.
    const auto convert = [&](xcb_atom_t target) -> std::vector<std::uint32_t> {
        xcb_convert_selection(c, window, selection, target, into, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_atom_t answered = XCB_ATOM_NONE;
        bool notified = false;
        EXPECT_TRUE(waitUntil([&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                    notified = true;
                }
                std::free(event);
            }
            return notified;
        }));
        if (answered == XCB_ATOM_NONE)
            return {};
        return propertyCardinals(propertyReply(c, askProperty(c, window, answered, XCB_ATOM_ANY)));
    };
    EXPECT_EQ(convert(targets), (std::vector<std::uint32_t>{targets, timestamp}));
    const std::vector<std::uint32_t> taken = convert(timestamp);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0], std::uint32_t(XCB_CURRENT_TIME)); // a real server time
    EXPECT_TRUE(convert(XCB_ATOM_STRING).empty());
    EXPECT_TRUE(convert(x11.atoms().atom("UTF8_STRING")).empty());
}

} // namespace
} // namespace vellaro
