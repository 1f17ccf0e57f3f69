/*
 * Signs and verifies Ed25519 through OpenSSL's EVP interface. verify turns the raw 32-byte key
 * into an EVP key and checks a 64-byte signature over the whole message in one call, and
 * verifyFile maps a file read-only and passes its bytes to verify. generate writes a new key as
 * unencrypted PKCS#8 PEM along with its raw public key, and sign and publicKeyOf parse that PEM
 * back through privateKeyOf. Every OpenSSL object is owned by a unique_ptr with a matching free
 * function, so each early return releases what was made.
 */
#include "platform/crypto/Ed25519.h"

#include "platform/keptfiles/FileErrorText.h"
#include "platform/keptfiles/OwnedFile.h"

#include <cerrno>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace vellaro {

namespace {

// Deleters that let unique_ptr release each OpenSSL object with its own free function.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

const unsigned char* bytes(QByteArrayView view) {
    // OpenSSL wants a pointer even for an empty message.
    static const unsigned char none = 0;
    // An empty view may carry a null data pointer, so a static byte stands in; the length passed
    // along with it is 0.
    return view.isEmpty() ? &none : reinterpret_cast<const unsigned char*>(view.data());
}

// Null when the PEM does not parse or holds another key type (such as RSA), so sign and
// publicKeyOf never use a non-Ed25519 key.
Key privateKeyOf(const QByteArray& pem) {
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

QByteArray rawPublicKey(EVP_PKEY* key) {
    QByteArray raw(Ed25519::publicKeySize, Qt::Uninitialized);
    // OpenSSL takes the buffer size in length and sets it to the bytes written; anything but 32
    // gives an empty array.
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) !=
            1 ||
        length != size_t(raw.size()))
        return {};
    return raw;
}

} // namespace

bool Ed25519::verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
    // Wrong-length input is refused before any OpenSSL call.
    if (publicKey.size() != publicKeySize || signature.size() != signatureSize)
        return false;
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey),
                                              size_t(publicKey.size())));
    const Digest context(EVP_MD_CTX_new());
    // Ed25519 hashes internally, so the digest is null and verification is a single
    // EVP_DigestVerify call, with no update steps.
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; 0 (mismatch) and negative values (errors) are both false.
    return EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()),
                            bytes(message), size_t(message.size())) == 1;
}

QString Ed25519::verifyFile(QByteArrayView publicKey, const QString& path, QByteArrayView signature,
                            qint64 limit) {
    QString error;
    const FileDescriptor file = OwnedFile::openOwn(path, &error);
    struct stat info {};
    if (file.isValid() && ::fstat(file.get(), &info) != 0)
        error = FileErrorText::system(errno);
    else if (file.isValid() && info.st_size > limit)
        error = FileErrorText::tooLarge(limit);
    if (!error.isEmpty())
        return QStringLiteral("cannot read %1: %2").arg(path, error);
    // A 0-byte file skips mmap, which rejects a zero length; the view is then null with size 0,
    // and bytes() supplies a pointer.
    const size_t size = size_t(info.st_size);
    void* mapped =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0) : nullptr;
    // mmap signals failure with MAP_FAILED, not null.
    if (mapped == MAP_FAILED)
        return QStringLiteral("cannot map %1: %2").arg(path, FileErrorText::system(errno));
    const bool good = verify(
        publicKey, QByteArrayView(static_cast<const char*>(mapped), qsizetype(size)), signature);
    // Unmapped only after verify, because the view points into the mapping.
    if (mapped)
        ::munmap(mapped, size);
    return good ? QString() : QStringLiteral("the signature does not match");
}

std::optional<Ed25519::KeyPair> Ed25519::generate() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return std::nullopt;
    Bio bio(BIO_new(BIO_s_mem()));
    // Null cipher and password arguments write the key unencrypted.
    if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                              nullptr) != 1)
        return std::nullopt;
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The BIO's buffer is not NUL-terminated, so exactly length bytes are copied into the
    // QByteArray before the BIO is freed.
    KeyPair pair{QByteArray(data, qsizetype(length)), rawPublicKey(key.get())};
    // An empty public key means the raw extraction failed, and then no pair is returned.
    if (pair.publicKey.isEmpty())
        return std::nullopt;
    return pair;
}

QByteArray Ed25519::publicKeyOf(const QByteArray& privateKeyPem) {
    const Key key = privateKeyOf(privateKeyPem);
    return key ? rawPublicKey(key.get()) : QByteArray();
}

QByteArray Ed25519::sign(const QByteArray& privateKeyPem, QByteArrayView message) {
    const Key key = privateKeyOf(privateKeyPem);
    const Digest context(EVP_MD_CTX_new());
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(signatureSize, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    // length goes in as 64 and comes back as the signature's size; any other size gives an empty
    // result.
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       bytes(message), size_t(message.size())) != 1 ||
        length != size_t(signatureSize))
        return {};
    return signature;
}

} // namespace vellaro
