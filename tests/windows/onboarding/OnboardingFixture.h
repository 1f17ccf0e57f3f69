/*
 * Shared fixture for the onboarding tests: real settings, defaults and notification hub over a
 * temporary folder, a manual scheduler, and two fakes at the platform seams. FakeTrust holds a
 * plain trusted flag and emits changed only from grant(), so a test that sets the flag directly is
 * noticed only by polling. FakeShell reads trust from that same FakeTrust, counts access requests
 * and openings of settings and of the console, and returns whatever refusal texts a test sets. The
 * fixture bundles all of these into the Services the onboarding views take.
 */
#pragma once

#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/session/Notifications.h"
#include "platform/windows/WindowAccessTrust.h"
#include "support/FakeAppearance.h"
#include "support/ManualScheduler.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingShell.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro::test {

class FakeTrust final : public WindowAccessTrust {
public:
    bool trusted = false;
    bool isTrusted() override { return trusted; }
    void grant() {
        trusted = true;
        // Flag first, then the signal, so listeners reading isTrusted() see true.
        Q_EMIT changed();
    }
};

class FakeShell final : public OnboardingShell {
public:
    explicit FakeShell(FakeTrust& trust) : trust_(trust) {}
    bool isTrusted() const override { return trust_.trusted; }
    // Returns the preset refusal text, which is empty unless a test sets one.
    QString requestAccess() override {
        ++requests;
        return refusal;
    }
    QString openAccessSettings() override {
        ++settingsOpened;
        return settingsRefusal;
    }
    void revealApp() override {}
    bool storedHotKeyIsRegistered() const override { return registered; }
    bool storedMouseTriggerIsArmed() const override { return mouseArmed; }
    bool hasStatusArea() const override { return statusArea; }
    // The same name for every button number, so expected texts can be written once.
    QString mouseButtonName(long long) const override {
        return QStringLiteral("Middle button (2)");
    }
    void openConsole() override { ++consoleOpened; }

    bool registered = true;
    bool mouseArmed = true;
    bool statusArea = true;
    QString refusal;         // why a request shows nothing
    QString settingsRefusal; // why the settings do not open
    int requests = 0;
    int settingsOpened = 0;
    int consoleOpened = 0;

private:
    FakeTrust& trust_;
};

// Real settings, defaults and hub in a temporary folder; fakes at the seams.
struct OnboardingFixture : ::testing::Test {
    QTemporaryDir folder;
    Notifications hub;
    SettingsStore settings{folder.path(), hub};
    Defaults defaults{folder.path() + "/defaults.ini"};
    ManualScheduler scheduler;
    FakeTrust trust;
    FakeShell shell{trust};
    FakeAppearance appearance;
    // Binds by reference to the members above, which must be declared first; tests still fill
    // services.login and services.updates later.
    OnboardingRootView::Services services{settings, defaults, hub, scheduler, trust, shell};

    bool flag(const QString& key) const { return defaults.boolValue(key); }
    // defaults.ini as it is on disk.
    QByteArray defaultsFile() const {
        // Checks that the pending save has finished, since the file on disk can lag the in-memory
        // defaults. A file that cannot be opened reads as empty.
        EXPECT_TRUE(KeptSaverTestAccess::settled(defaults)) << "the save answered";
        QFile ini(folder.path() + "/defaults.ini");
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }
};

} // namespace vellaro::test
