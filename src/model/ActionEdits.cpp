/*
 * Edits to the action lists of a settings value: each function takes the settings by value,
 * changes only actionOrder or hiddenActions, and returns that copy, leaving the caller's object
 * unchanged.
 */
#include "model/ActionEdits.h"

namespace vellaro {

VellaroSettings withActionOrder(VellaroSettings settings, const QStringList& order,
                                const QStringList& appending) {
    settings.actionOrder = order + appending;
    return settings;
}

VellaroSettings withActionHidden(VellaroSettings settings, const QString& identifier) {
    settings.hiddenActions.append(identifier);
    return settings;
}

VellaroSettings withActionUnhidden(VellaroSettings settings, const QString& identifier) {
    settings.hiddenActions.removeAll(identifier);
    return settings;
}

} // namespace vellaro
