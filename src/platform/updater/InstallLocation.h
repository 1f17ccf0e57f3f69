#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace vellaro {

// How the running copy is installed, and so whether and how it can replace
// itself: an AppImage swaps its file, a versioned install
// (<root>/versions/<build>/bin/vellaro with <root>/current linking to the
// version that starts, which need not be the running one) swaps the link. Anything else is left to
// whoever installed it.
struct InstallLocation {
    enum class Kind { appImage, versionFolder, notSelfUpdatable };

    // What is known about the running copy, gathered from the system.
    struct Facts {
        QString executable; // canonical path of the running binary
        // $APPIMAGE and $APPDIR (empty when unset): inherited by whatever an
        // AppImage starts, so they count only when the mount table shows
        // this binary inside the runtime's mount of that file.
        QString appImage;
        QString appDir;
        QByteArray mountInfo; // the text of /proc/self/mountinfo
        // Whether a staged file may be renamed over this one (RenameRight).
        std::function<bool(const QString&)> mayReplaceFile;
        std::function<bool(const QString&)> isRegularFile;
        std::function<bool(const QString&)> isWritableFolder;
        // The target text of a symbolic link, empty when it is none.
        std::function<QString(const QString&)> linkTarget;

        // The running binary `executable` as the system shows it, with the
        // launcher variables of `environment`.
        static Facts fromSystem(const QString& executable, const QProcessEnvironment& environment);
    };

    Kind kind = Kind::notSelfUpdatable;
    QString appImagePath;  // appImage: the file
    QString root;          // versionFolder: the folder holding versions/ and current
    QString runningFolder; // versionFolder: the running version's folder name
    QString reason;        // notSelfUpdatable: why, for people
    // What starts this install (the login item uses it too): the AppImage
    // file, the versioned install's current link, else the running binary;
    // empty when the binary lies in a folder the AppImage runtime removes
    // once it quits and the file it came from is not known.
    QString launcherPath;

    static InstallLocation resolve(const Facts& facts);
    static InstallLocation ofThisProcess();

    bool canUpdate() const { return kind != Kind::notSelfUpdatable; }
    // The enclosure type this install takes.
    QString packageType() const;

    static constexpr const char* appImageType = "application/vnd.appimage";
    static constexpr const char* versionFolderType = "application/x-xz-compressed-tar";
};

} // namespace vellaro
