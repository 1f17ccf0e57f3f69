/*
 * Checks how InstallLocation::resolve classifies the running copy from injected facts alone: the
 * executable path, the AppImage variables, a fixed mountinfo text, and callbacks that stand in for
 * file checks and symlink reads. Each case gives the expected kind. It then gives either the
 * reason the copy cannot update itself or the launcher to start after an update. It may also give
 * a mount folder and a launcher override. Version-folder results are also checked for their root,
 * running folder and package type. A second test drives AppImageMount::mounts line by line over
 * mountinfo entries whose paths hold escaped spaces.
 */
#include "platform/updater/InstallLocation.h"
#include "platform/updater/AppImageMount.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// /proc/self/mountinfo with the AppImage runtime's mount of Vellaro.AppImage
// and of another program's AppImage, as a terminal started from it sees.
const QByteArray mountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "61 22 0:52 / /tmp/.mount_VellarAbCdEf ro,nosuid,nodev,relatime shared:33 - "
    "fuse.Vellaro.AppImage Vellaro.AppImage ro,user_id=1000,group_id=1000\n"
    "62 22 0:53 / /tmp/.mount_OtherAxYzWv ro,nosuid,nodev,relatime shared:34 - "
    "fuse.OtherApp-x86_64.AppImage OtherApp-x86_64.AppImage ro,user_id=1000,group_id=1000\n"
    "63 22 0:54 / /tmp/.mount_Plain rw,relatime shared:35 - tmpfs Vellaro.AppImage rw\n"
    "64 22 0:55 / /tmp/appimage_extracted_mounted rw,relatime shared:36 - tmpfs tmpfs rw\n";

// One resolve scenario; appDir and launcher default to empty so that short cases can leave them
// out.
struct Case {
    const char* name;
    QString executable;
    QString appImage;
    QHash<QString, QString> links;
    InstallLocation::Kind kind;
    QString detail; // the reason, or the launcher path
    QString appDir = {};
    // Of a copy that cannot update itself: the executable when empty, nothing when `none`.
    QString launcher = {};
};

// A sentinel for the launcher field meaning the copy must report no launcher at all, unlike empty,
// which means the executable itself.
const QString none = "(none)";

TEST(InstallLocation, TellsHowTheRunningCopyWasInstalled) {
    // Paths the fake permission checks treat as writable; a file counts as replaceable only when
    // it and its parent folder are both listed, so /opt/Vellaro.AppImage, absent here, is a
    // read-only AppImage.
    const QSet<QString> writable = {
        "/home/u/Apps/Vellaro.AppImage", "/home/u/Apps", "/home/u/Apps/OtherApp-x86_64.AppImage",
        "/home/u/.local/lib/vellaro", "/home/u/.local/lib/vellaro/versions"};
    // Paths that exist as regular files; /home/u/Apps/Gone.AppImage is missing, which makes the
    // unpacked case with that name lose its launcher.
    const QSet<QString> files = {"/home/u/Apps/Vellaro.AppImage",
                                 "/home/u/Apps/OtherApp-x86_64.AppImage", "/opt/Vellaro.AppImage"};
    // Where the runtime unpacks the image without FUSE (APPIMAGE_EXTRACT_AND_RUN=1).
    const QString extracted = "/tmp/appimage_extracted_0123456789abcdef0123456789abcdef";
    // Matches the mountinfo line whose FUSE subtype names Vellaro.AppImage, so only this folder
    // counts as the runtime's mount of our own file.
    const QString mounted = "/tmp/.mount_VellarAbCdEf";
    // Another program's AppImage, writable, whose variables this copy can inherit when started
    // from it.
    const QString other = "/home/u/Apps/OtherApp-x86_64.AppImage";
    const QString pkg = "installed by your system's package manager; update it there";
    const QString cannot = "this copy cannot update itself";
    using Kind = InstallLocation::Kind;
    // The versioned install's root; each case supplies its current link through linkTarget.
    const QString root = "/home/u/.local/lib/vellaro";
    // Example, first case: the executable lies under the FUSE mount of Vellaro.AppImage, and that
    // file and its folder are writable, so the copy is an AppImage whose launcher is the file
    // itself. The same layout with /opt/Vellaro.AppImage, which is not writable, falls to
    // notSelfUpdatable but still launches from that file.
    const Case cases[] = {
        {"appimage",
         mounted + "/usr/bin/vellaro",
         "/home/u/Apps/Vellaro.AppImage",
         {},
         Kind::appImage,
         "/home/u/Apps/Vellaro.AppImage",
         mounted},
        {"read-only appimage",
         "/tmp/.mount_VellarAbCdEf/usr/bin/vellaro",
         "/opt/Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         mounted,
         "/opt/Vellaro.AppImage"},
        {"relative appimage",
         mounted + "/usr/bin/vellaro",
         "Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         mounted,
         none},
        // Started from a terminal or launcher that is itself an AppImage.
        {"another program's appimage inherited by a versioned install",
         root + "/versions/100/bin/vellaro",
         other,
         {{root + "/current", "versions/100"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro",
         "/tmp/.mount_OtherAxYzWv"},
        {"another program's appimage inherited by a system copy",
         "/usr/bin/vellaro",
         other,
         {},
         Kind::notSelfUpdatable,
         pkg,
         "/tmp/.mount_OtherAxYzWv"},
        {"another program's appimage without its folder",
         "/home/u/src/vellaro/build/vellaro",
         other,
         {},
         Kind::notSelfUpdatable,
         cannot},
        // The runtime's mount is gone once we quit: never a launcher.
        {"our folder, another program's file",
         mounted + "/usr/bin/vellaro",
         other,
         {},
         Kind::notSelfUpdatable,
         cannot,
         mounted,
         none},
        {"a folder that is no FUSE mount",
         "/tmp/.mount_Plain/usr/bin/vellaro",
         "/home/u/Apps/Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         "/tmp/.mount_Plain",
         none},
        {"the runtime's mount without its variables",
         mounted + "/usr/bin/vellaro",
         "",
         {},
         Kind::notSelfUpdatable,
         cannot,
         "",
         none},
        // Unpacked where FUSE is missing: the file it came from starts it.
        {"appimage run unpacked",
         extracted + "/usr/bin/vellaro",
         "/home/u/Apps/Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         "this copy cannot update itself while its AppImage runs unpacked",
         extracted,
         "/home/u/Apps/Vellaro.AppImage"},
        {"appimage run unpacked, its file gone",
         extracted + "/usr/bin/vellaro",
         "/home/u/Apps/Gone.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         extracted,
         none},
        {"appimage run unpacked, no file named",
         extracted + "/usr/bin/vellaro",
         "",
         {},
         Kind::notSelfUpdatable,
         cannot,
         extracted,
         none},
        {"an unpacked folder that is a mount",
         "/tmp/appimage_extracted_mounted/usr/bin/vellaro",
         "/home/u/Apps/Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         "/tmp/appimage_extracted_mounted",
         none},
        {"another program's unpacked appimage inherited by a versioned install",
         root + "/versions/100/bin/vellaro",
         other,
         {{root + "/current", "versions/100"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro",
         extracted},
        {"a folder that is not mounted",
         "/home/u/fake/usr/bin/vellaro",
         "/home/u/Apps/Vellaro.AppImage",
         {},
         Kind::notSelfUpdatable,
         cannot,
         "/home/u/fake"},
        {"versioned, relative link",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", "versions/100"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro"},
        {"versioned, absolute link",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", root + "/versions/100"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro"},
        // Started by hand from a version folder current does not name.
        {"current names another version",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", "versions/101"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro"},
        {"current names a version through another path",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", "./versions/../versions/99"}},
         Kind::versionFolder,
         root + "/current/bin/vellaro"},
        {"current outside the versions",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", "/opt/vellaro/versions/100"}},
         Kind::notSelfUpdatable,
         cannot},
        {"current names the versions folder itself",
         root + "/versions/100/bin/vellaro",
         "",
         {{root + "/current", "versions"}},
         Kind::notSelfUpdatable,
         cannot},
        {"no current link",
         root + "/versions/100/bin/vellaro",
         "",
         {},
         Kind::notSelfUpdatable,
         cannot},
        {"package manager", "/usr/bin/vellaro", "", {}, Kind::notSelfUpdatable, pkg},
        {"versioned under /usr, read-only",
         "/usr/lib/vellaro/versions/1/bin/vellaro",
         "",
         {{"/usr/lib/vellaro/current", "versions/1"}},
         Kind::notSelfUpdatable,
         pkg},
        {"build folder",
         "/home/u/src/vellaro/build/src/app/shell/vellaro",
         "",
         {},
         Kind::notSelfUpdatable,
         cannot},
    };
    // All cases share the same mountinfo; only the executable, the AppImage and AppDir variables
    // and the links vary.
    for (const Case& c : cases) {
        InstallLocation::Facts facts;
        facts.executable = c.executable;
        facts.appImage = c.appImage;
        facts.appDir = c.appDir;
        facts.mountInfo = mountInfo;
        // Replacing a file needs write access both to the file and to the folder holding it.
        facts.mayReplaceFile = [&](const QString& path) {
            return writable.contains(path) && writable.contains(QFileInfo(path).path());
        };
        facts.isWritableFolder = [&](const QString& path) { return writable.contains(path); };
        facts.isRegularFile = [&](const QString& path) { return files.contains(path); };
        // A path with no entry yields an empty target, which stands for no link.
        facts.linkTarget = [&](const QString& path) { return c.links.value(path); };
        const InstallLocation location = InstallLocation::resolve(facts);
        EXPECT_EQ(location.kind, c.kind) << c.name;
        if (c.kind == Kind::notSelfUpdatable) {
            EXPECT_EQ(location.reason, c.detail) << c.name;
            // The expected launcher is empty for none, the executable for empty, and the given
            // value otherwise; the package-manager case therefore expects /usr/bin/vellaro.
            const QString launcher = c.launcher == none     ? QString()
                                     : c.launcher.isEmpty() ? c.executable
                                                            : c.launcher;
            EXPECT_EQ(location.launcherPath, launcher) << c.name;
            EXPECT_FALSE(location.canUpdate()) << c.name;
        } else {
            // For an updatable copy the detail is the launcher path, and no reason may be set.
            EXPECT_EQ(location.launcherPath, c.detail) << c.name;
            EXPECT_TRUE(location.reason.isEmpty()) << c.name;
        }
        // The running folder is 100 in every such case, even where current names 101 or 99, so it
        // is taken from the executable's path and not from the link.
        if (c.kind == Kind::versionFolder) {
            EXPECT_EQ(location.root, root) << c.name;
            EXPECT_EQ(location.runningFolder, "100") << c.name;
            EXPECT_EQ(location.packageType(), "application/x-xz-compressed-tar");
        }
    }
}

// mounts takes one mountinfo line and decides whether it is the AppImage runtime's FUSE mount of
// appImage at appDir.
TEST(AppImageMount, FindsTheRuntimesMountOfThatFile) {
    struct MountCase {
        const char* name;
        QByteArray line;
        bool mounts;
    };
    // Both paths hold a space, which mountinfo writes as the octal escape \040, so a match needs
    // the line's escapes decoded.
    const QString appDir = "/tmp/.mount_Vella r";
    const QString appImage = "/home/u/My Apps/Vellaro.AppImage";
    // A line matches when, at exactly appDir, it is FUSE with a subtype equal to the file's name,
    // or with a source naming the file by path or by name. fuseblk, tmpfs, another mount point,
    // and a line lacking the separator or cut short after it all fail.
    const MountCase cases[] = {
        {"subtype names the file",
         "61 22 0:52 / /tmp/.mount_Vella\\040r ro - fuse.Vellaro.AppImage x ro", true},
        {"source is the file",
         "61 22 0:52 / /tmp/.mount_Vella\\040r ro - fuse "
         "/home/u/My\\040Apps/Vellaro.AppImage ro",
         true},
        {"optional fields before the separator",
         "61 22 0:52 / /tmp/.mount_Vella\\040r ro shared:3 master:1 - fuse Vellaro.AppImage ro",
         true},
        {"another file", "61 22 0:52 / /tmp/.mount_Vella\\040r ro - fuse.Other.AppImage x ro",
         false},
        {"not FUSE", "61 22 0:52 / /tmp/.mount_Vella\\040r ro - tmpfs Vellaro.AppImage ro", false},
        {"fuseblk is no subtype",
         "61 22 0:52 / /tmp/.mount_Vella\\040r ro - fuseblk Vellaro.AppImage ro", false},
        {"another mount point", "61 22 0:52 / /tmp/.mount_Vella ro - fuse.Vellaro.AppImage x ro",
         false},
        {"no separator", "61 22 0:52 / /tmp/.mount_Vella\\040r ro fuse.Vellaro.AppImage x", false},
        {"cut short", "61 22 0:52 / /tmp/.mount_Vella\\040r ro -", false},
        {"empty", "", false},
    };
    for (const MountCase& c : cases) {
        EXPECT_EQ(AppImageMount::mounts(c.line, appDir, appImage), c.mounts) << c.name;
    }
    // An empty AppDir or AppImage never matches, even against a line that would otherwise match.
    EXPECT_FALSE(AppImageMount::mounts(cases[0].line, QString(), appImage));
    EXPECT_FALSE(AppImageMount::mounts(cases[0].line, appDir, QString()));
}

} // namespace
} // namespace vellaro
