#pragma once

#include <QHostAddress>
#include <QUrl>

namespace vellaro {

// Updates travel over HTTPS; plain HTTP only to this machine (tests, local
// mirrors), and only along a chain that started on this machine: a server
// elsewhere cannot send us to plain HTTP on loopback. Checked for every
// address, including each redirect.
class UpdateUrlPolicy {
public:
    // `chainStart` is the first address of the chain `url` belongs to.
    static bool allows(const QUrl& url, const QUrl& chainStart);
    // Names this machine: "localhost" or a loopback address.
    static bool isLoopback(const QUrl& url);
    // An address of this machine or of the networks around it (loopback,
    // link-local, private, unspecified), where a server elsewhere has no
    // business sending us.
    static bool isLocal(const QHostAddress& address);
};

} // namespace vellaro
