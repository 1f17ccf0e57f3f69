#pragma once

#include <QString>

namespace vellaro {

// Tells the user that something they chose from the dial could not be done:
// a plain message with an OK button. Returns at once; the alert stays until
// the user answers.
void showFailureAlert(const QString& message);

} // namespace vellaro
