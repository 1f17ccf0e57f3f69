#pragma once

// Whether a schema has a key, which tests check before they lean on it;
// GSettings names this its friend.

#include "platform/session/GSettings.h"

namespace vellaro {

struct GSettingsTestAccess {
    static bool hasKey(const QString& schema, const QString& key) {
        return GSettings::hasKey(schema, key);
    }
};

} // namespace vellaro
