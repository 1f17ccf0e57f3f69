#pragma once

#include <QList>
#include <QSslCertificate>

namespace vellaro {

// Whether a server's certificate chain leads to a certificate this computer
// trusts, with every date left aside: a chain refused for its dates alone
// is one the clock may be wrong about, and any other is not trusted.
class ChainTrust {
public:
    // `chain` starts with the server's own certificate; `anchors` are the
    // certificates trusted as authorities.
    static bool apartFromDates(const QList<QSslCertificate>& chain,
                               const QList<QSslCertificate>& anchors);
};

} // namespace vellaro
