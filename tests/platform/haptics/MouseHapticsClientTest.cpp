/*
 * Tests MouseHapticsClient, which sends one-byte ticks over a TLS WebSocket to a plug-in on a
 * loopback port and probes that plug-in with an HTTPS request. A tick opens the socket when none
 * exists, only the newest tick waits while it opens, and the socket is dropped when the plug-in
 * closes it, sends too much, or never finishes opening. A refused connection holds off new
 * attempts for a retry interval. Trust comes from LoopbackTrust, which accepts a host-name
 * mismatch only for the plug-in's certificate on the configured loopback endpoint. Timers run only
 * when a test advances the ManualScheduler, while waitFor waits for real socket events. HID
 * detection and the plug-in folder path are checked on their own.
 */
#include "platform/haptics/MouseHapticsClient.h"

#include "platform/haptics/MouseHapticsClientTestAccess.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/TlsTestServers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using vellaro::HidDevices;
using vellaro::LoopbackTrust;
using vellaro::MouseHapticsClient;
using vellaro::test::closedPort;
using vellaro::test::ManualScheduler;
using vellaro::test::NotFoundServer;
using vellaro::test::SilentServer;
using vellaro::test::TestCertificates;
using vellaro::test::TestIdentity;
using vellaro::test::TickServer;

namespace {

// Waits for network events (never for a timer the test could advance).
bool waitFor(const std::function<bool()>& condition) {
    // The ten-second limit turns a missing event into a failure instead of a hang.
    return QTest::qWaitFor(condition, 10000);
}

class HapticsNetwork : public ::testing::Test {
protected:
    // One set of certificates serves the whole suite: a CA, leaves for the plug-in's name and for
    // another name, and a self-signed plug-in certificate.
    static void SetUpTestSuite() {
        certificates = std::make_unique<TestCertificates>(QString(LoopbackTrust::pluginHostName));
    }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override {
        // Certificate generation can fail; each test then stops at once with the reason, instead
        // of failing later on a handshake.
        ASSERT_TRUE(certificates->error().isEmpty()) << certificates->error().toStdString();
    }

    // The client is given the test CA as its trusted roots, so any other chain shows up as errors
    // for LoopbackTrust to judge.
    std::unique_ptr<MouseHapticsClient> clientFor(vellaro::Scheduler& scheduler, quint16 port) {
        return std::make_unique<MouseHapticsClient>(scheduler, "127.0.0.1", port,
                                                    QList{certificates->ca()});
    }

    // Runs the probe and waits for its one answer.
    static bool probe(MouseHapticsClient& client) {
        // Stays empty until the callback runs, so no answer at all is told apart from a false one;
        // a missing answer fails the expectation and then returns false.
        std::optional<bool> answer;
        client.isPluginReachable(nullptr, [&answer](bool reachable) { answer = reachable; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    // Sends a tick of `marker`, a byte no burst sends, and waits for it: one
    // socket keeps the order, so once it is in, so is every tick sent before.
    static bool sendMarker(MouseHapticsClient& client, const TickServer& server, char marker) {
        client.tick(static_cast<std::uint8_t>(marker));
        return waitFor([&] { return server.payloads().endsWith(marker); });
    }

    // Shared by every test and built once; manual belongs to each test's own fixture, so no timer
    // carries over between tests.
    static inline std::unique_ptr<TestCertificates> certificates;
    ManualScheduler manual;
};

TEST_F(HapticsNetwork, BurstArrivesAsFourTicksOnOneConnection) {
    TickServer server(certificates->pluginLeaf());
    ASSERT_TRUE(server.listen());
    auto client = clientFor(manual, server.port());
    // Opened first so that every pass finds the socket; a tick waiting for
    // the socket is covered below.
    client->connect();
    // Waiting for the open socket keeps the passes from being held by the socket's opening.
    ASSERT_TRUE(waitFor([&] { return inside(*client).isSocketOpen(); }));

    client->sendTestBurst();
    for (qsizetype pass = 0; pass < 4; ++pass) {
        if (pass > 0) {
            // Stopping 1 ms short of the spacing, the marker shows that no further 0x06 has come
            // early: when marker 2 arrives, exactly two 0x06 bytes are ahead of it.
            manual.advance(MouseHapticsClient::burstSpacing - 1ms);
            ASSERT_TRUE(sendMarker(*client, server, char(pass)));
            EXPECT_EQ(server.payloads().count('\x06'), pass) << "tick " << pass << " came early";
        }
        // Pass 0 is due at once, so advancing by zero runs it; each later pass needs the last
        // millisecond of its spacing.
        manual.advance(pass > 0 ? 1ms : 0ms);
        ASSERT_TRUE(waitFor([&] { return server.payloads().count('\x06') == pass + 1; })) << pass;
    }
    // A whole second with no fifth tick; the final marker proves that nothing more arrived.
    manual.advance(1s);
    ASSERT_TRUE(sendMarker(*client, server, '\x04'));

    // Each burst tick is followed by the marker sent right after it.
    EXPECT_EQ(server.payloads(), QByteArray("\x06\x01\x06\x02\x06\x03\x06\x04"));
    // All eight ticks used a single connection to /ws.
    EXPECT_EQ(server.connectionPaths(), QStringList{"/ws"});
    EXPECT_TRUE(inside(*client).isSocketOpen());
}

TEST_F(HapticsNetwork, TickBeforeTheSocketOpensWaitsAndOnlyTheNewestOneDoes) {
    TickServer server(certificates->pluginLeaf());
    ASSERT_TRUE(server.listen());
    auto client = clientFor(manual, server.port());

    // Three ticks arrive before the socket exists; 1 and 2 are replaced rather than queued.
    client->tick(1);
    client->tick(2);
    client->tick(6);
    EXPECT_FALSE(inside(*client).isSocketOpen());

    ASSERT_TRUE(waitFor([&] { return server.payloads().contains('\x06'); }));
    // Only the newest waiting tick is sent once the socket opens.
    EXPECT_EQ(server.payloads(), QByteArray("\x06"));
    EXPECT_TRUE(inside(*client).isSocketOpen());

    client->tick(6);
    // The second tick reuses the open socket: two messages over one connection.
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 2; }));
    EXPECT_EQ(server.connectionPaths().size(), 1);
}

TEST_F(HapticsNetwork, SocketClosedByThePluginIsReopenedByALaterTick) {
    TickServer server(certificates->pluginLeaf());
    ASSERT_TRUE(server.listen());
    auto client = clientFor(manual, server.port());
    client->tick(6);
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 1; }));

    server.closeConnections();
    // The client notices the close and drops its socket.
    ASSERT_TRUE(waitFor([&] { return !inside(*client).hasSocket(); }));
    // Advancing by reconnectInterval puts the next tick past any wait before reconnecting.
    manual.advance(MouseHapticsClient::reconnectInterval);
    client->tick(6);
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 2; }));
    // A second connection was opened for that tick.
    EXPECT_EQ(server.connectionPaths().size(), 2);
}

struct TrustCase {
    const char* label;
    // A member-function pointer, so each case names which of the suite's identities the server
    // presents.
    TestIdentity (TestCertificates::*identity)() const;
    bool trusted;
};

class HapticsTrust : public HapticsNetwork, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(HapticsTrust, OnlyThePluginNameOnATrustedChainGetsTicksAndCountsAsAnswer) {
    // Calls the chosen getter on the shared certificates.
    const TestIdentity identity = (certificates.get()->*GetParam().identity)();
    TickServer tickServer(identity);
    ASSERT_TRUE(tickServer.listen());
    auto tickClient = clientFor(manual, tickServer.port());
    tickClient->tick(6);
    if (GetParam().trusted) {
        EXPECT_TRUE(waitFor([&] { return tickServer.payloads() == "\x06"; }));
    } else {
        // A client that trusted the chain would keep its socket open (or open
        // it again with the errors pinned) and never get past this wait.
        ASSERT_TRUE(waitFor([&] { return !inside(*tickClient).hasSocket(); }));
        // When the chain or name is rejected, neither a message nor a /ws connection reaches the
        // server.
        EXPECT_TRUE(tickServer.messages().isEmpty());
        EXPECT_TRUE(tickServer.connectionPaths().isEmpty());
    }

    // The same identity behind an HTTPS server; the probe says true only when its handshake is
    // accepted.
    NotFoundServer webServer(identity);
    auto probeClient = clientFor(manual, webServer.port());
    EXPECT_EQ(probe(*probeClient), GetParam().trusted);
    // A rejected handshake leaves the server without a request.
    EXPECT_EQ(webServer.requestCount(), GetParam().trusted ? 1 : 0);
}

// Each case's label becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, HapticsTrust,
    ::testing::Values(TrustCase{"pluginNameFromTrustedCa", &TestCertificates::pluginLeaf, true},
                      TrustCase{"otherNameFromTrustedCa", &TestCertificates::otherNameLeaf, false},
                      TrustCase{"pluginNameSelfSigned",
                                &TestCertificates::untrustedPluginCertificate, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HapticsNetwork, TrustIgnoresOnlyANameMismatchForThePluginOnItsLoopbackEndpoint) {
    const QSslCertificate plugin = certificates->pluginLeaf().certificate;
    const QSslCertificate other = certificates->otherNameLeaf().certificate;
    // The one error that can be accepted: a name mismatch on the plug-in's own certificate.
    const QSslError pluginMismatch(QSslError::HostNameMismatch, plugin);
    const QUrl endpoint("wss://127.0.0.1:41443/ws");
    const LoopbackTrust trust("127.0.0.1", 41443, LoopbackTrust::pluginHostName);
    const struct {
        const char* label;
        LoopbackTrust trust;
        QUrl endpoint;
        QList<QSslError> errors;
        bool accepted;
    } cases[] = {
        {"plugin name", trust, endpoint, {pluginMismatch}, true},
        {"probe address", trust, QUrl("https://127.0.0.1:41443/"), {pluginMismatch}, true},
        {"other port", trust, QUrl("wss://127.0.0.1:41444/ws"), {pluginMismatch}, false},
        {"other host", trust, QUrl("wss://localhost:41443/ws"), {pluginMismatch}, false},
        {"client not on loopback address",
         LoopbackTrust("localhost", 41443, LoopbackTrust::pluginHostName),
         QUrl("wss://localhost:41443/ws"),
         {pluginMismatch},
         false},
        {"other name", trust, endpoint, {QSslError(QSslError::HostNameMismatch, other)}, false},
        {"untrusted chain too",
         trust,
         endpoint,
         {pluginMismatch, QSslError(QSslError::UnableToGetLocalIssuerCertificate, plugin)},
         false},
        {"expired", trust, endpoint, {QSslError(QSslError::CertificateExpired, plugin)}, false},
        {"no certificate", trust, endpoint, {QSslError(QSslError::HostNameMismatch)}, false},
    };
    // Only the mismatch on the plug-in's certificate, to the trust's host and port, is accepted;
    // scheme and path do not matter, as the https probe address shows. A different port or host, a
    // trust built on localhost instead of the address, another name's certificate, an added
    // untrusted-chain error, expiry, or a mismatch without a certificate are each refused.
    for (const auto& c : cases)
        EXPECT_EQ(c.trust.acceptsErrors(c.endpoint, c.errors), c.accepted) << c.label;
}

// A redirect from the plug-in's endpoint elsewhere (here to a self-signed
// server on another loopback port) is an answer, and is never followed. A
// redirect is followed before the answer comes, and the server elsewhere takes
// the connection before the client could see its certificate.
TEST_F(HapticsNetwork, ProbeFollowsNoRedirect) {
    NotFoundServer elsewhere(certificates->untrustedPluginCertificate());
    // A raw 302 that points at the other server's port on 127.0.0.1.
    const QByteArray redirect = QStringLiteral("HTTP/1.1 302 Found\r\nLocation: "
                                               "https://127.0.0.1:%1/\r\nContent-Length: 0\r\n\r\n")
                                    .arg(elsewhere.port())
                                    .toLatin1();
    NotFoundServer plugin(certificates->pluginLeaf(), redirect);
    auto client = clientFor(manual, plugin.port());
    // The redirect itself is the answer, so the probe says true.
    EXPECT_TRUE(probe(*client));
    EXPECT_EQ(plugin.requestCount(), 1);
    // The self-signed server was never contacted, so the redirect was not followed.
    EXPECT_EQ(elsewhere.connectionCount(), 0);
}

// Nothing the plug-in sends is read; a large message closes the socket
// instead of filling the memory.
TEST_F(HapticsNetwork, ALargeIncomingMessageClosesTheSocket) {
    TickServer server(certificates->pluginLeaf());
    ASSERT_TRUE(server.listen());
    auto client = clientFor(manual, server.port());
    client->tick(6);
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 1; }));
    // One byte past the limit is enough to close the socket.
    server.sendToClients(QByteArray(MouseHapticsClient::maximumIncomingMessage + 1, 'x'));
    EXPECT_TRUE(waitFor([&] { return !inside(*client).hasSocket(); }));
}

TEST_F(HapticsNetwork, ProbeSaysFalseOnAClosedPort) {
    // A refused connection answers false without any timer being advanced.
    auto client = clientFor(manual, closedPort());
    EXPECT_FALSE(probe(*client));
}

TEST_F(HapticsNetwork, ProbeGivesUpOnASilentServerAfterTwoSeconds) {
    // Accepts the connection but never replies.
    SilentServer server;
    auto client = clientFor(manual, server.port());
    std::optional<bool> answer;
    client->isPluginReachable(nullptr, [&answer](bool reachable) { answer = reachable; });
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 1; }));

    manual.advance(1999ms);
    // The time-out is still due, and a silent server gives no answer of its own.
    EXPECT_EQ(manual.pendingCount(), 1u);
    EXPECT_FALSE(answer.has_value());

    // The last millisecond fires the time-out, which answers false.
    manual.advance(1ms);
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

TEST_F(HapticsNetwork, ProbeAnswerIsNotDeliveredToAGoneContext) {
    NotFoundServer server(certificates->pluginLeaf());
    auto client = clientFor(manual, server.port());
    bool called = false;
    auto context = std::make_unique<QObject>();
    // The context is destroyed right after the call, before the reply can arrive.
    client->isPluginReachable(context.get(), [&called](bool) { called = true; });
    context.reset();
    // The answer, once handled, cancels the probe's time-out.
    ASSERT_TRUE(waitFor([&] { return manual.pendingCount() == 0; }));
    // The request still went out; only the delivery of the answer is suppressed.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(called);
}

TEST_F(HapticsNetwork, SocketThatNeverOpensIsGivenUp) {
    // Accepts the connection and stays silent, so the socket stays in its opening state.
    SilentServer server;
    auto client = clientFor(manual, server.port());
    client->tick(6);
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 1; }));

    // One millisecond before openTimeout, the opening socket is still held.
    manual.advance(MouseHapticsClient::openTimeout - 1ms);
    EXPECT_TRUE(inside(*client).hasSocket());
    manual.advance(1ms);
    // At openTimeout the opening socket is given up.
    EXPECT_FALSE(inside(*client).hasSocket());

    client->tick(6);
    // A new tick then opens a fresh socket at once.
    EXPECT_TRUE(inside(*client).hasSocket());
}

// A missing plug-in costs at most one socket attempt every five seconds.
TEST_F(HapticsNetwork, RefusedSocketIsRetriedOnlyAfterFiveSeconds) {
    // Every attempt on a closed port is refused.
    auto client = clientFor(manual, closedPort());
    const struct {
        std::chrono::milliseconds at;
        bool opens;
    } steps[] = {{0ms, true}, {1000ms, false}, {4999ms, false}, {5000ms, true}, {9999ms, false}};

    auto elapsed = 0ms;
    for (const auto& step : steps) {
        manual.advance(step.at - elapsed);
        elapsed = step.at;
        client->tick(6);
        EXPECT_EQ(inside(*client).hasSocket(), step.opens)
            << "tick at " << step.at.count() << " ms";
        // Each attempt is refused, so the socket is gone before the next step.
        ASSERT_TRUE(waitFor([&] { return !inside(*client).hasSocket(); }));
    }
}

TEST_F(HapticsNetwork, BurstInsideTheRetryWindowSendsOnlyOnceItEnds) {
    const quint16 port = closedPort();
    auto client = clientFor(manual, port);
    client->tick(6); // refused: the next attempt may come five seconds later
    ASSERT_TRUE(waitFor([&] { return !inside(*client).hasSocket(); }));

    TickServer server(certificates->pluginLeaf());
    // The server now listens on the very port that refused.
    ASSERT_TRUE(server.listen(port));
    manual.advance(4800ms);
    client->sendTestBurst();
    manual.advance(0ms);   // pass 1 at 4.80 s
    manual.advance(150ms); // pass 2 at 4.95 s
    // The first two passes fell inside the window and opened nothing.
    EXPECT_FALSE(inside(*client).hasSocket());
    manual.advance(150ms); // pass 3 at 5.10 s opens the socket
    EXPECT_TRUE(inside(*client).hasSocket());
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 1; }));
    manual.advance(150ms); // pass 4 at 5.25 s uses it
    ASSERT_TRUE(waitFor([&] { return server.messages().size() == 2; }));
    EXPECT_EQ(server.connectionPaths().size(), 1);
    manual.advance(1s);
    ASSERT_TRUE(sendMarker(*client, server, '\x01'));
    // Passes 1 and 2 were dropped, not kept for later; passes 3 and 4 each sent one tick, followed
    // by the marker.
    EXPECT_EQ(server.payloads(), QByteArray("\x06\x06\x01"));
}

TEST(HapticsTickThrottle, OnlyTicksMoreThanFortyMillisecondsApartPass) {
    ManualScheduler manual;
    // Only tickIfDue's answers are checked here; with a closed port, no tick reaches a server.
    MouseHapticsClient client(manual, "127.0.0.1", closedPort());
    // Only a passing tick resets the interval: 71 ms fails at 30 ms after 41, yet 100 ms passes at
    // 59 ms after 41, which it could not do if the failed tick at 71 had reset it. In the same
    // way, 160 ms passes at 60 ms after 100.
    const struct {
        std::chrono::milliseconds at;
        bool passes;
    } steps[] = {
        {0ms, true},                  // the first tick after start passes
        {30ms, false}, {40ms, false}, // exactly 40 ms is not enough
        {41ms, true},  {71ms, false}, {100ms, true}, {130ms, false}, {160ms, true},
    };
    auto elapsed = 0ms;
    for (const auto& step : steps) {
        manual.advance(step.at - elapsed);
        elapsed = step.at;
        EXPECT_EQ(client.tickIfDue(), step.passes) << "tick at " << step.at.count() << " ms";
    }
    // The stored last tick is the one that passed at 160 ms, which is also the current time.
    EXPECT_EQ(inside(client).lastTick(), manual.now() - 0ms);
}

struct MouseCase {
    const char* label;
    const char* uevent;
    bool supported;
};

class MouseDetection : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseDetection, LooksForTheVendorsMXMaster) {
    QTemporaryDir root;
    // One device folder under the root that HidDevices is given, with its uevent file inside.
    ASSERT_TRUE(QDir(root.path()).mkpath("0003:0000:0000.0001"));
    QFile uevent(root.filePath("0003:0000:0000.0001/uevent"));
    ASSERT_TRUE(uevent.open(QIODevice::WriteOnly));
    uevent.write(GetParam().uevent);
    uevent.close();
    EXPECT_EQ(MouseHapticsClient::isMXMasterConnected(HidDevices(root.path())),
              GetParam().supported);
}

// The first two cases share the second HID_ID field and name the model in either letter case, with
// or without a suffix, so both match despite different first fields. The keyboard has that field
// but another name, the next has the name but another field, and an ID with too few fields fails
// even with the right name.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseDetection,
    ::testing::Values(
        MouseCase{"mxMaster3S", "HID_ID=0003:0000046D:0000B034\nHID_NAME=Logitech MX Master 3S\n",
                  true},
        MouseCase{"lowerCaseWithSuffix",
                  "HID_ID=0005:0000046D:0000B042\nHID_NAME=mx master 4 mac\n", true},
        MouseCase{"vendorKeyboard", "HID_ID=0003:0000046D:0000B378\nHID_NAME=Logitech MX Keys S\n",
                  false},
        MouseCase{"otherVendor", "HID_ID=0003:00001532:00000084\nHID_NAME=Fake MX Master\n", false},
        MouseCase{"malformedId", "HID_ID=0003:046D\nHID_NAME=Logitech MX Master 3S\n", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HapticsPluginFolder, IsLookedForInTheDataFolder) {
    QTemporaryDir dataHome;
    // The path is the data folder followed by a fixed relative part.
    EXPECT_EQ(MouseHapticsClient::pluginFolderPath(dataHome.path()),
              dataHome.path() + "/Logi/LogiPluginService/Plugins/HapticWeb");
    // Only the folder's existence is checked, so mkpath alone makes it count as present.
    EXPECT_FALSE(MouseHapticsClient::isPluginFolderPresent(dataHome.path()));
    ASSERT_TRUE(QDir(dataHome.path()).mkpath("Logi/LogiPluginService/Plugins/HapticWeb"));
    EXPECT_TRUE(MouseHapticsClient::isPluginFolderPresent(dataHome.path()));
}

} // namespace
