/*
 * Creates certificates by running the openssl command-line tool inside the temporary folder dir_,
 * then reads the resulting PEM files back into Qt objects. The constructor makes a self-signed CA
 * and a self-signed certificate for the plug-in name, then has issueLeaf() sign leaves with that
 * CA. The dated variants go through issueDated(), which uses `openssl ca` with its own config,
 * index and serial file per base name. Every openssl call goes through run(), which stores the
 * tool's output in error_; a failed step yields empty identities rather than an exception. Files
 * are named by base, so <base>.key, .csr, .crt and .ext sit side by side.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace vellaro::test {

namespace {

// Arguments shared by every request: a new prime256v1 EC key written without a passphrase, so
// load() can read it with no password.
const QStringList ecKey = {
    QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

QByteArray readAll(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, which yields a null certificate or key.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificates::TestCertificates(const QString& pluginName) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // The second run only starts when the CA succeeded; both certificates are valid for two days.
    const bool made =
        run(QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                        "/CN=Vellaro Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
        run(QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", "untrusted.key", "-out", "untrusted.crt", "-days", "2", "-subj",
                        "/CN=" + pluginName, "-addext", "subjectAltName=DNS:" + pluginName});
    // On failure error_ already holds openssl's message and all four identities stay null.
    if (!made)
        return;
    ca_ = QSslCertificate(readAll(dir_.filePath("ca.crt")));
    untrusted_ = load("untrusted");
    pluginLeaf_ = issueLeaf(pluginName);
    otherNameLeaf_ = issueLeaf(QStringLiteral("other.example.org"));
}

bool TestCertificates::run(const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(dir_.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A tool that runs past thirty seconds, crashes or exits non-zero counts as failure; merged
    // channels put its stderr into the message.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        error_ = QStringLiteral("openssl %1: %2")
                     .arg(arguments.join(' '), QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

TestIdentity TestCertificates::issueLeaf(const QString& name) {
    // The extensions file must exist before `x509 -req` reads it through -extfile; -CAcreateserial
    // makes the CA's serial file on first use.
    QFile extensions(dir_.filePath(name + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return TestIdentity{QSslCertificate(), QSslKey()};
    extensions.write(leafExtensions(name));
    extensions.close();
    const bool made =
        run(QStringList{"req", "-new"} + ecKey +
            QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name}) &&
        run({"x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key",
             "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".crt"});
    return made ? load(name) : TestIdentity{QSslCertificate(), QSslKey()};
}

bool TestCertificates::issueDated(const QString& base, const QString& authority,
                                  const QByteArray& extensions, const QString& notBefore,
                                  const QString& notAfter) {
    // Only `openssl ca` sets both ends of the validity; it wants a database.
    const QByteArray config =
        "[ca]\ndefault_ca=test\n[test]\ndatabase=" + base.toUtf8() +
        ".index\nnew_certs_dir=.\nserial=" + base.toUtf8() +
        ".serial\ndefault_md=sha256\npolicy=any\n[any]\ncommonName=supplied\n";
    const auto write = [&](const QString& suffix, const QByteArray& content) {
        QFile file(dir_.filePath(base + suffix));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // The index starts empty and the serial file at 01, since `openssl ca` needs both to exist
    // before it signs.
    if (!write(".ext", extensions) || !write(".cnf", config) || !write(".index", "") ||
        !write(".serial", "01\n"))
        return false;
    // An empty authority makes the certificate sign itself with its own new key; otherwise
    // <authority>.crt and .key must already exist.
    const QStringList signer =
        authority.isEmpty()
            ? QStringList{"-selfsign", "-keyfile", base + ".key"}
            : QStringList{"-cert", authority + ".crt", "-keyfile", authority + ".key"};
    return run(QStringList{"req", "-new"} + ecKey +
               QStringList{"-keyout", base + ".key", "-out", base + ".csr", "-subj",
                           "/CN=" + base}) &&
           run(QStringList{"ca", "-batch", "-notext", "-config", base + ".cnf"} + signer +
               QStringList{"-in", base + ".csr", "-out", base + ".crt", "-startdate", notBefore,
                           "-enddate", notAfter, "-extfile", base + ".ext"});
}

QByteArray TestCertificates::leafExtensions(const QString& name) {
    return "subjectAltName=DNS:" + name.toUtf8() +
           "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
           "extendedKeyUsage=serverAuth\n";
}

TestIdentity TestCertificates::leafValidOnlyBetween(const QString& name, const QString& notBefore,
                                                    const QString& notAfter) {
    const QString base = name + QStringLiteral("-dated");
    return issueDated(base, "ca", leafExtensions(name), notBefore, notAfter)
               ? load(base)
               : TestIdentity{QSslCertificate(), QSslKey()};
}

TestIdentity TestCertificates::selfSignedValidOnlyBetween(const QString& name,
                                                          const QString& notBefore,
                                                          const QString& notAfter) {
    const QString base = name + QStringLiteral("-dated-self");
    return issueDated(base, {}, leafExtensions(name), notBefore, notAfter)
               ? load(base)
               : TestIdentity{QSslCertificate(), QSslKey()};
}

TestCertificates::DatedChain TestCertificates::chainValidOnlyBetween(const QString& name,
                                                                     const QString& notBefore,
                                                                     const QString& notAfter) {
    const QString authority = QStringLiteral("dated-ca");
    const QString base = name + QStringLiteral("-dated-chain");
    // The CA is issued first because the leaf is signed with dated-ca.crt and dated-ca.key; either
    // failing returns an empty chain.
    if (!issueDated(authority, {},
                    "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n",
                    notBefore, notAfter) ||
        !issueDated(base, authority, leafExtensions(name), notBefore, notAfter))
        return DatedChain();
    return {load(authority).certificate, load(base)};
}

TestIdentity TestCertificates::load(const QString& baseName) {
    // Keys are read as EC, matching the key type in ecKey.
    return {QSslCertificate(readAll(dir_.filePath(baseName + ".crt"))),
            QSslKey(readAll(dir_.filePath(baseName + ".key")), QSsl::Ec)};
}

} // namespace vellaro::test
