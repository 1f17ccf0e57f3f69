/*
 * Checks a certificate chain against trust anchors with OpenSSL while ignoring validity dates.
 * Each Qt certificate is turned into an OpenSSL one through its DER bytes. The anchors go into a
 * store, the rest of the chain goes onto a stack of untrusted intermediates, and the leaf is
 * verified with time checks turned off. Each OpenSSL object is held by a unique_ptr with a
 * matching deleter.
 */
#include "platform/updater/ChainTrust.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace vellaro {

namespace {

struct FreeX509 {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeStore {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct FreeContext {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct FreeStack {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

std::unique_ptr<X509, FreeX509> fromDer(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 yields null on bad DER. A null leaf makes the check fail, while bad anchors or
    // intermediates are simply left out.
    return std::unique_ptr<X509, FreeX509>(d2i_X509(nullptr, &bytes, der.size()));
}

} // namespace

bool ChainTrust::apartFromDates(const QList<QSslCertificate>& chain,
                                const QList<QSslCertificate>& anchors) {
    if (chain.isEmpty())
        return false;
    const std::unique_ptr<X509_STORE, FreeStore> store(X509_STORE_new());
    // The stack owns what is pushed onto it and frees those certificates through sk_X509_pop_free.
    const std::unique_ptr<STACK_OF(X509), FreeStack> others(sk_X509_new_null());
    const std::unique_ptr<X509_STORE_CTX, FreeContext> context(X509_STORE_CTX_new());
    const auto leaf = fromDer(chain.first());
    if (!store || !others || !context || !leaf)
        return false;
    for (const QSslCertificate& anchor : anchors) {
        // The store takes its own reference.
        if (const auto certificate = fromDer(anchor))
            X509_STORE_add_cert(store.get(), certificate.get());
    }
    for (qsizetype i = 1; i < chain.size(); ++i) {
        auto certificate = fromDer(chain[i]);
        // sk_X509_push returns the new count, which is positive on success. Only then does the
        // stack take ownership and the pointer get released; otherwise the unique_ptr frees the
        // certificate.
        if (certificate && sk_X509_push(others.get(), certificate.get()) > 0)
            certificate.release();
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), others.get()) != 1)
        return false;
    // Only the date checks are turned off. Every other verification failure still makes the result
    // false.
    X509_VERIFY_PARAM_set_flags(X509_STORE_CTX_get0_param(context.get()),
                                X509_V_FLAG_NO_CHECK_TIME);
    return X509_verify_cert(context.get()) == 1;
}

} // namespace vellaro
