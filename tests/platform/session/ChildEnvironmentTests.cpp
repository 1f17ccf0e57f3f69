#include "platform/session/ChildEnvironment.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// A launcher's variables describe how Vellaro was started; a child that
// inherited them would be named after our desktop file or take our AppImage
// for its own. Everything else passes through unchanged.
TEST(ChildEnvironment, DropsWhatLaunchersSetOnUsAndKeepsTheRest) {
    QProcessEnvironment inherited;
    const QList<std::pair<QString, QString>> launcherSet{
        {"GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/org.vellaro.Vellaro.desktop"},
        {"GIO_LAUNCHED_DESKTOP_FILE_PID", "4242"},
        {"APPIMAGE", "/home/p/Apps/Other-x86_64.AppImage"},
        {"APPDIR", "/tmp/.mount_OtherXY"},
        {"ARGV0", "./Other-x86_64.AppImage"},
        {"OWD", "/home/p"},
    };
    const QList<std::pair<QString, QString>> kept{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", "/home/p"},
        {"DISPLAY", ":3"},
        {"GIO_USE_VFS", "local"},
        {"APPIMAGELAUNCHER_DISABLE", "1"},
        {"DESKTOP_STARTUP_ID", "x_TIME0"},
    };
    for (const auto& [name, value] : launcherSet + kept)
        inherited.insert(name, value);

    const QProcessEnvironment child = ChildEnvironment::from(inherited);

    for (const auto& [name, value] : launcherSet)
        EXPECT_FALSE(child.contains(name)) << name.toStdString();
    for (const auto& [name, value] : kept)
        EXPECT_EQ(child.value(name), value) << name.toStdString();
    EXPECT_EQ(child.keys().size(), kept.size());
}

} // namespace
} // namespace vellaro
