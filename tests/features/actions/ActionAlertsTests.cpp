/*
 * Drives the alert functions under a running QApplication. Each call must return at once with a
 * visible QMessageBox up; the tests find it among the top-level widgets, press a button and wait
 * for it to close. The trash case checks only the message text built from the mounts that did not
 * answer.
 */
#include "features/actions/ActionAlerts.h"
#include "platform/alerts/FailureAlert.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Returns the first visible message box, or null. A hidden box left over from an earlier case does
// not count.
QMessageBox* shownAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Matches on the button's shown text and returns null when no button carries it.
QAbstractButton* button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* candidate : box->buttons()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The alerts never block: the call returns with the alert up.
TEST(ActionAlertsTest, DoNotDisturbSetupOffersTheNotificationSettings) {
    struct Case {
        const char* pressed;
        int opened;
    };
    for (const Case& c : {Case{"Open Settings", 1}, Case{"Later", 0}}) {
        SCOPED_TRACE(c.pressed);
        int opened = 0;
        // The callback only counts calls, so opened shows whether the pressed button ran it: once
        // for Open Settings, never for Later.
        ActionAlerts::showDoNotDisturbSetup(QStringLiteral("Which servers."), [&] { ++opened; });
        QMessageBox* alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), QStringLiteral("One-time setup for Do Not Disturb"));
        EXPECT_EQ(alert->informativeText(), QStringLiteral("Which servers."));
        ASSERT_TRUE(button(alert, "Open Settings"));
        ASSERT_TRUE(button(alert, "Later"));
        button(alert, QLatin1String(c.pressed))->click();
        EXPECT_EQ(opened, c.opened);
        // Waiting for the box to close keeps the next case's shownAlert from finding this one.
        EXPECT_TRUE(test::waitUntil([] { return shownAlert() == nullptr; }));
    }
}

TEST(ActionAlertsTest, FailureShowsTheMessage) {
    showFailureAlert(
        QStringLiteral("Vellaro could not lock the screen: no screen locker is running."));
    QMessageBox* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(),
              QStringLiteral("Vellaro could not lock the screen: no screen locker is running."));
    alert->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(test::waitUntil([] { return shownAlert() == nullptr; }));
}

TEST(ActionAlertsTest, EmptyTrashNamesAFewMountsThatDidNotAnswer) {
    struct Case {
        const char* name;
        QStringList mounts;
        std::optional<QString> named; // what the message names; none: no message
    };
    // A 5000-character path must be cut to its first 120 characters plus an ellipsis.
    const QString longName = "/media/" + QString(5000, 'x');
    // An empty list gives no message. Up to three mounts are named, and the rest are counted: five
    // mounts read "/a, /b, /c and 2 more".
    const Case cases[] = {
        {"every mount answered", {}, std::nullopt},
        {"one share", {"/mnt/share"}, "/mnt/share"},
        {"five shares", {"/a", "/b", "/c", "/d", "/e"}, "/a, /b, /c and 2 more"},
        {"a name another program made long",
         {longName},
         longName.left(120) + QString::fromUtf8("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = ActionAlerts::unreachableTrashMessage(c.mounts);
        ASSERT_EQ(message.has_value(), c.named.has_value());
        if (message)
            EXPECT_EQ(*message, "Vellaro emptied the trash, but not on " + *c.named +
                                    ": it did not answer. Its trash was left as it is.");
    }
}

} // namespace
} // namespace vellaro
