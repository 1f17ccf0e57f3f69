#include "platform/updater/UpdateUrlPolicy.h"

#include <QHostAddress>

namespace vellaro {

bool UpdateUrlPolicy::isLoopback(const QUrl& url) {
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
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
