#pragma once

#include "model/VellaroSettings.h"

#include <QString>
#include <QStringList>

namespace vellaro {

// The clipboard history's edits: each returns `settings` changed.

// A decimal integer label ("+"/"-" allowed, nothing else around it); 25 when
// empty, not one, or beyond 64 bits.
VellaroSettings withClipboardRetention(VellaroSettings settings, const QString& label);
// Appends each bundle identifier the list does not hold yet, in order.
VellaroSettings withClipboardExclusions(VellaroSettings settings,
                                        const QStringList& bundleIdentifiers);
// Removes every copy.
VellaroSettings withoutClipboardExclusion(VellaroSettings settings,
                                          const QString& bundleIdentifier);

} // namespace vellaro
