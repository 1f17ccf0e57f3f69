// Which addresses an update transfer may go to, hop by hop.
#include "platform/updater/UpdateUrlPolicy.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(UpdateUrlPolicy, AllowsPlainHttpOnlyOnAChainThatStartedOnThisMachine) {
    const QUrl remote("https://vellaro.example/appcast.xml");
    const QUrl local("http://127.0.0.1:8080/appcast.xml");
    struct Case {
        const char* url;
        QUrl start;
        bool allowed;
    };
    const Case cases[] = {
        {"https://vellaro.example/vellaro.tar.xz", remote, true},
        {"https://localhost:8443/vellaro.tar.xz", remote, true},
        {"http://127.0.0.1:8080/vellaro.tar.xz", local, true},
        {"http://localhost:8080/vellaro.tar.xz", QUrl("https://localhost:8443/a"), true},
        {"http://[::1]:8080/vellaro.tar.xz", QUrl("http://[::1]:8080/a"), true},
        {"http://127.0.0.1:8080/vellaro.tar.xz", remote, false},
        {"http://localhost:8080/vellaro.tar.xz", remote, false},
        {"http://[::1]:8080/vellaro.tar.xz", remote, false},
        {"http://vellaro.example/vellaro.tar.xz", remote, false},
        {"http://192.0.2.1/vellaro.tar.xz", local, false},
        {"ftp://127.0.0.1/vellaro.tar.xz", local, false},
        {"file:///tmp/vellaro.tar.xz", local, false},
        {"https:///no-host", remote, false},
    };
    for (const Case& c : cases) {
        // The same hop is expected to pass or fail depending on where the chain began, so the
        // failure names both addresses.
        EXPECT_EQ(UpdateUrlPolicy::allows(QUrl(c.url), c.start), c.allowed)
            << c.url << " from " << c.start.toString().toStdString();
    }
}

} // namespace
} // namespace vellaro
