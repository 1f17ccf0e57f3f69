#pragma once

// What a console-style window is built with, kept in a folder of the test's
// own: the settings store, the defaults and a desktop appearance the test
// sets (the windows follow the desktop while the settings say "system").

#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "support/FakeAppearance.h"
#include "ui/ConsoleWindowFrame.h"

#include <QTemporaryDir>

namespace vellaro::test {

struct ConsoleFrameFixture {
    QTemporaryDir frameFolder;
    Notifications frameHub;
    SettingsStore frameSettings{frameFolder.path(), frameHub};
    Defaults frameDefaults{frameFolder.path() + "/defaults.ini"};
    FakeAppearance appearance;

    ConsoleWindowFrame::Services frame() { return {frameSettings, appearance, frameDefaults}; }
};

} // namespace vellaro::test
