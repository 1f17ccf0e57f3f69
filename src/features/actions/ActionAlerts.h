#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellaro {

// The setup window the actions section shows when Do Not Disturb cannot be
// switched. Returns at once (the alert stays until the user answers); plain
// failures are told with showFailureAlert.
namespace ActionAlerts {

// "One-time setup for Do Not Disturb": which servers Vellaro can switch,
// "Open Settings" (runs `openSettings`) and "Later".
void showDoNotDisturbSetup(const QString& explanation, std::function<void()> openSettings);

// What Empty Trash says when some mounts did not answer (their trash stays),
// naming the first few of them; none when every mount answered.
std::optional<QString> unreachableTrashMessage(const QStringList& mountPoints);

} // namespace ActionAlerts

} // namespace vellaro
