/*
 * Provides two user-facing alerts for actions. One is a non-blocking message box that offers Do
 * Not Disturb setup and runs the given callback only on "Open Settings". The other is optional
 * text naming mounts whose trash could not be emptied.
 */
#include "features/actions/ActionAlerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace vellaro::ActionAlerts {

void showDoNotDisturbSetup(const QString& explanation, std::function<void()> openSettings) {
    auto* alert = new QMessageBox;
    // The box deletes itself when it closes, so nothing else has to own or free it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Vellaro"));
    alert->setText(QStringLiteral("One-time setup for Do Not Disturb"));
    alert->setInformativeText(explanation);
    QPushButton* open = alert->addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
    alert->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [open, openSettings = std::move(openSettings)](QAbstractButton* button) {
                         if (button == open && openSettings)
                             openSettings();
                     });
    // `open` shows the box and returns at once, and the button handler does the rest later.
    alert->open();
}

std::optional<QString> unreachableTrashMessage(const QStringList& mountPoints) {
    // With no mount points there is no message at all.
    if (mountPoints.isEmpty())
        return std::nullopt;
    // Mount points are named by whoever mounted them: a few, each cut short.
    constexpr qsizetype named = 3;
    constexpr qsizetype characters = 120;
    QStringList shown;
    // Example: with five mount points, only the first three are named and " and 2 more" is
    // appended.
    for (qsizetype i = 0; i < mountPoints.size() && i < named; ++i)
        shown << (mountPoints[i].size() > characters
                      ? mountPoints[i].left(characters) + QStringLiteral("…")
                      : mountPoints[i]);
    QString where = shown.join(QStringLiteral(", "));
    if (mountPoints.size() > named)
        where += QStringLiteral(" and %1 more").arg(mountPoints.size() - named);
    return QStringLiteral("Vellaro emptied the trash, but not on %1: it did not answer. "
                          "Its trash was left as it is.")
        .arg(where);
}

} // namespace vellaro::ActionAlerts
