#pragma once

// The public key of a private one, which only tests work out; Ed25519 names
// this its friend.

#include "platform/crypto/Ed25519.h"

namespace vellaro {

struct Ed25519TestAccess {
    static QByteArray publicKeyOf(const QByteArray& privateKeyPem) {
        return Ed25519::publicKeyOf(privateKeyPem);
    }
};

} // namespace vellaro
