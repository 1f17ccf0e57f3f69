/*
 * Builds the Do Not Disturb setup alert, which frees itself when closed and returns to the caller
 * right away. The given callback runs only when the user picks Open Settings.
 */
#include "providers/actions/ActionAlerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace vellaro::ActionAlerts {

void showDoNotDisturbSetup(const QString& explanation, std::function<void()> openSettings) {
    auto* alert = new QMessageBox;
    // The alert is on the heap and deleted on close, so this function can return while the alert
    // is still showing.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Vellaro"));
    alert->setText(QStringLiteral("One-time setup for Do Not Disturb"));
    alert->setInformativeText(explanation);
    QPushButton* open = alert->addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
    alert->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    // The alert is the context object, so the connection ends with it. The lambda holds its own
    // copy of the callback and the button pointer.
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [open, openSettings = std::move(openSettings)](QAbstractButton* button) {
                         // Only the Open Settings button runs the callback, and an empty
                         // std::function is skipped.
                         if (button == open && openSettings)
                             openSettings();
                     });
    alert->open();
}

} // namespace vellaro::ActionAlerts
