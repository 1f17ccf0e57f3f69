#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

namespace vellaro::test {

struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Certificates made at test time with the openssl tool in a temporary folder:
// a test CA, leaves it issued for the plug-in's name and for another name,
// and a self-signed certificate for the plug-in's name that nobody trusts.
class TestCertificates {
public:
    // Empty identities and a message in error() when openssl failed.
    explicit TestCertificates(const QString& pluginName);

    QString error() const { return error_; }
    QSslCertificate ca() const { return ca_; }
    TestIdentity pluginLeaf() const { return pluginLeaf_; }
    TestIdentity otherNameLeaf() const { return otherNameLeaf_; }
    TestIdentity untrustedPluginCertificate() const { return untrusted_; }
    // A leaf for `name` from the test CA, valid only from `notBefore` to
    // `notAfter` (openssl's YYYYMMDDHHMMSSZ): a server whose certificate
    // disagrees with this computer's clock. Made on request.
    TestIdentity leafValidOnlyBetween(const QString& name, const QString& notBefore,
                                      const QString& notAfter);
    // The same signed by itself, as the untrusted certificate is.
    TestIdentity selfSignedValidOnlyBetween(const QString& name, const QString& notBefore,
                                            const QString& notAfter);
    // The same for a CA of its own and a leaf it issued, both dated alike:
    // with the clock outside them the CA is no longer trusted at all.
    struct DatedChain {
        QSslCertificate ca;
        TestIdentity leaf;
    };
    DatedChain chainValidOnlyBetween(const QString& name, const QString& notBefore,
                                     const QString& notAfter);

private:
    bool run(const QStringList& arguments);
    TestIdentity issueLeaf(const QString& name);
    TestIdentity load(const QString& baseName);
    // Makes key and certificate <base>.key/.crt valid only between the
    // dates, signed by <authority>.crt/.key, or by itself when empty.
    bool issueDated(const QString& base, const QString& authority, const QByteArray& extensions,
                    const QString& notBefore, const QString& notAfter);
    static QByteArray leafExtensions(const QString& name);

    QTemporaryDir dir_;
    QString error_;
    QSslCertificate ca_;
    TestIdentity pluginLeaf_;
    TestIdentity otherNameLeaf_;
    TestIdentity untrusted_;
};

} // namespace vellaro::test
