/*
 * Builds this copy's update settings from values compiled into it and judges feed items against
 * them. whyUnusable() tells whether the feed address and key allow updating at all. runs() and
 * follows() decide whether an item is meant for this copy.
 */
#include "platform/updater/HostInfo.h"

#include <QSysInfo>

namespace vellaro {

HostInfo HostInfo::ofThisBuild() {
    HostInfo host;
    host.version = QStringLiteral(VELLARO_VERSION);
    host.buildVersion = QStringLiteral(VELLARO_BUILD_NUMBER);
    host.appcastUrl = QUrl(QStringLiteral(VELLARO_APPCAST_URL));
    host.publicKey = QByteArray::fromBase64(QByteArrayLiteral(VELLARO_UPDATE_PUBLIC_KEY));
    host.websiteUrl = QUrl(QStringLiteral(VELLARO_WEBSITE_URL));
    // Without a configured website, the origin of the feed address is used.
    if (host.websiteUrl.isEmpty())
        host.websiteUrl = originOf(host.appcastUrl);
    host.architecture = QSysInfo::buildCpuArchitecture();
    host.channel = QStringLiteral(VELLARO_UPDATE_CHANNEL);
    return host;
}

QString HostInfo::whyUnusable() const {
    if (appcastUrl.isEmpty() || !appcastUrl.isValid())
        return QStringLiteral("this build has no update feed");
    // The key must decode to exactly 32 bytes. A missing or malformed key decodes to something
    // shorter and is refused.
    if (publicKey.size() != 32)
        return QStringLiteral("this build has no key to check updates with");
    return {};
}

bool HostInfo::runs(const AppcastItem& item) const {
    // An item that names no architecture never matches, because Qt always reports a non-empty
    // build architecture.
    return item.os == u"linux" && item.architecture == architecture;
}

bool HostInfo::follows(const AppcastItem& item) const {
    // An empty item channel matches every copy, whatever this copy's channel is.
    return item.channel.isEmpty() || item.channel == channel;
}

// Keeps scheme, host and port, and sets the path to "/", so the query and fragment are dropped. An
// absent port stays -1, which leaves it unset.
QUrl HostInfo::originOf(const QUrl& url) {
    if (url.isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    origin.setPath(QStringLiteral("/"));
    return origin;
}

} // namespace vellaro
