/*
 * Tests Ed25519 verification against the published vectors and against signatures made over a file
 * by the openssl command-line tool. It also checks that signing and key derivation refuse input
 * that is not a private key. Ed25519TestAccess reaches the private publicKeyOf. verifyFile returns
 * an empty string on success and an error message otherwise, and the file tests rely on that.
 */
#include "platform/crypto/Ed25519.h"
#include "Ed25519TestAccess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vellaro {
namespace {

// Hex strings, turned into bytes by hex(); one vector's message is empty.
struct Vector {
    const char* publicKey;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, tests 1 to 3 and SHA(abc).
const Vector rfc8032[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9"
     "b46bd25bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f1"
     "1d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984d"
     "c6594a7c15e9716ed28dc027beceea1ec40a"},
    {"ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3fe"
     "ebbd454d4423643ce80e2a9ac94fa54ca49f",
     "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431"
     "e0303dca179c138ac17ad9bef1177331a704"},
};

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Each vector must verify, and each single change must be refused: a bit flipped in signature byte
// 10, a byte appended to the message, another vector's key, a key cut to 31 bytes and a signature
// cut to 63. The last two are one byte short of Ed25519's 32-byte keys and 64-byte signatures.
TEST(Ed25519, AcceptsThePublishedVectorsAndRefusesAnyChange) {
    for (const Vector& vector : rfc8032) {
        const QByteArray key = hex(vector.publicKey);
        const QByteArray message = hex(vector.message);
        const QByteArray signature = hex(vector.signature);
        EXPECT_TRUE(Ed25519::verify(key, message, signature)) << vector.signature;

        QByteArray flipped = signature;
        flipped[10] = char(flipped[10] ^ 0x01);
        EXPECT_FALSE(Ed25519::verify(key, message, flipped));
        EXPECT_FALSE(Ed25519::verify(key, message + "x", signature));
        // Picks the second vector's key, or the first's when the key under test is the second's,
        // so the key always differs.
        EXPECT_FALSE(Ed25519::verify(hex(rfc8032[1].publicKey) == key ? hex(rfc8032[0].publicKey)
                                                                      : hex(rfc8032[1].publicKey),
                                     message, signature));
        EXPECT_FALSE(Ed25519::verify(key.left(31), message, signature));
        EXPECT_FALSE(Ed25519::verify(key, message, signature.left(63)));
    }
}

// Files live in a temporary directory removed with the fixture; write returns the path and fails
// the test if the file cannot be opened.
class Ed25519Files : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Ed25519Files, OpensslToolSignaturesVerifyOverTheMappedFile) {
    const auto pair = Ed25519::generate();
    ASSERT_TRUE(pair);
    // The public key derived from the PEM must equal the one generate returned.
    EXPECT_EQ(Ed25519TestAccess::publicKeyOf(pair->privateKeyPem), pair->publicKey);
    const QString keyPath = write("key.pem", pair->privateKeyPem);
    // 300000 bytes with one byte changed at offset 1234, so the signed content is not uniform.
    QByteArray payload(300000, 'v');
    payload[1234] = 'x';
    const QString payloadPath = write("payload.bin", payload);

    QProcess openssl;
    // -rawin makes pkeyutl sign the file's bytes themselves, as pure Ed25519 requires.
    openssl.start("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", keyPath, "-in", payloadPath});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QByteArray signature = openssl.readAllStandardOutput();
    ASSERT_EQ(signature.size(), Ed25519::signatureSize) << openssl.readAllStandardError().data();
    // Ed25519 signing is deterministic, so the tool's signature and Ed25519::sign must be the same
    // bytes.
    EXPECT_EQ(signature, Ed25519::sign(pair->privateKeyPem, payload));

    const qint64 size = payload.size();
    EXPECT_EQ(Ed25519::verifyFile(pair->publicKey, payloadPath, signature, size), QString());

    const auto other = Ed25519::generate();
    ASSERT_TRUE(other);
    EXPECT_FALSE(Ed25519::verifyFile(other->publicKey, payloadPath, signature, size).isEmpty());
    // Past the size the feed announced, it is not read at all.
    EXPECT_TRUE(Ed25519::verifyFile(pair->publicKey, payloadPath, signature, size - 1)
                    .contains(QStringLiteral("cannot read")));

    // Only the regular file at the path itself: never one through a link,
    // nor a FIFO, which is never waited on.
    const QString link = dir.filePath("link.bin");
    ASSERT_TRUE(QFile::link(payloadPath, link));
    EXPECT_TRUE(Ed25519::verifyFile(pair->publicKey, link, signature, size)
                    .contains(QStringLiteral("cannot read")));
    const QString fifo = dir.filePath("fifo.bin");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(Ed25519::verifyFile(pair->publicKey, fifo, signature, size)
                    .contains(QStringLiteral("cannot read")));

    // The change sits far past the start of the file, so only a check over the whole file sees it.
    payload[200000] = 'w';
    const QString tampered = write("tampered.bin", payload);
    EXPECT_FALSE(Ed25519::verifyFile(pair->publicKey, tampered, signature, size).isEmpty());
    EXPECT_FALSE(
        Ed25519::verifyFile(pair->publicKey, dir.filePath("missing"), signature, size).isEmpty());
}

TEST(Ed25519, SigningNeedsAnEd25519PrivateKey) {
    EXPECT_TRUE(Ed25519::sign("not a key", "message").isEmpty());
    EXPECT_TRUE(Ed25519TestAccess::publicKeyOf("not a key").isEmpty());
}

} // namespace
} // namespace vellaro
