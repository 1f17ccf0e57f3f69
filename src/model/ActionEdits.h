#pragma once

#include "model/VellaroSettings.h"

#include <QString>
#include <QStringList>

namespace vellaro {

// The actions section's edits: each returns `settings` changed.

// The order is `order` then `appending`, as given.
VellaroSettings withActionOrder(VellaroSettings settings, const QStringList& order,
                                const QStringList& appending);
// Appends without a duplicate check; unhiding removes every copy.
VellaroSettings withActionHidden(VellaroSettings settings, const QString& identifier);
VellaroSettings withActionUnhidden(VellaroSettings settings, const QString& identifier);

} // namespace vellaro
