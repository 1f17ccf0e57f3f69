/*
 * Decides which update addresses may be fetched (HTTPS anywhere, plain HTTP only when both the
 * address and its chain's first address name this machine) and sorts IP addresses into those of
 * this machine or its surrounding networks and all others.
 */
#include "platform/updater/UpdateUrlPolicy.h"

#include <QHostAddress>

namespace vellaro {

bool UpdateUrlPolicy::isLoopback(const QUrl& url) {
    // Compared lowercased, so "LOCALHOST" counts too; any other name parses to a null address and
    // so is not loopback.
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool UpdateUrlPolicy::isLocal(const QHostAddress& address) {
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped) {
        const QHostAddress plain(ipv4);
        for (const auto& [network, bits] : {std::pair{"0.0.0.0", 8},
                                            {"10.0.0.0", 8},
                                            {"127.0.0.0", 8},
                                            {"169.254.0.0", 16},
                                            {"172.16.0.0", 12},
                                            {"192.168.0.0", 16},
                                            {"100.64.0.0", 10}})
            if (plain.isInSubnet(QHostAddress(QString::fromLatin1(network)), bits))
                return true;
        return false;
    }
    // Other IPv6 addresses; an unparsed (null) address also counts as local.
    return address.isNull() || address.isLoopback() || address.isLinkLocal() ||
           address.isSiteLocal() || address.isUniqueLocalUnicast() ||
           address == QHostAddress::AnyIPv6;
}

bool UpdateUrlPolicy::allows(const QUrl& url, const QUrl& chainStart) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    return scheme == u"http" && isLoopback(url) && isLoopback(chainStart);
}

} // namespace vellaro
