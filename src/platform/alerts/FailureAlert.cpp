/*
 * Opens a non-blocking warning box titled "Vellaro" with one OK button; it deletes itself once
 * closed.
 */
#include "platform/alerts/FailureAlert.h"

#include <QMessageBox>

namespace vellaro {

void showFailureAlert(const QString& message) {
    auto* alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Vellaro"), message, QMessageBox::Ok);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

} // namespace vellaro
