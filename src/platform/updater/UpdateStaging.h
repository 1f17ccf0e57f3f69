#pragma once

#include "platform/updater/AppcastItem.h"
#include "platform/updater/InstallLocation.h"
#include "platform/updater/UpdateManifest.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vellaro {

// Where an update waits before it is installed: on the install's own file
// system, so that installing is a rename. An AppImage is staged as a hidden
// file beside itself, the signed file as it was downloaded; a version folder
// is unpacked under versions/ as .<build>.partial and renamed to <build>
// once whole, and its signed package is kept beside it as .<build>.package,
// so that what was checked can be checked again right before installing.
class UpdateStaging {
public:
    // `publicKey` checks signatures; `architecture` is this computer's, as
    // packages name it.
    UpdateStaging(InstallLocation location, QByteArray publicKey, QString architecture);

    // The folder updates are written to. Copies sharing the install lock
    // it around staging, installing and clearing up.
    QString folder() const;
    // Where the package is downloaded to.
    QString downloadPath(const QString& build) const;
    // The staged AppImage file or version folder.
    QString stagedPath(const QString& build) const;
    // Staged for `item` and still signed by it: the AppImage file, or a
    // version folder's kept package, with a manifest fit for this install.
    bool isStaged(const AppcastItem& item) const;
    // Right before installing: isStaged, and a version folder's tree is
    // still exactly what its signed package unpacks to. Empty when it may be
    // installed; otherwise the staged copy is removed, so the next check
    // downloads it again. Blocking.
    QString verifyStaged(const AppcastItem& item) const;

    // Removes downloads and unpacked folders a stopped run left behind.
    void removeLeftovers() const;
    void removeDownload(const QString& build) const;
    // Removes the staged copy of `build` and its kept package, never a
    // version in use (isInUse).
    void removeStaged(const QString& build) const;
    // Removes every staged AppImage and kept package but those of `keep`
    // (of none when empty). Versions folders themselves go when an install
    // switches to another.
    void removeStagedExcept(const QString& keep) const;

    // Checks the downloaded bytes (exact length, then signature) before
    // anything reads them, then stages them if the manifest they carry names
    // this program, the announced build and channel, this computer's processor
    // and this install's kind, and a version folder's program answers with
    // that build. The download
    // is gone afterwards either way. Blocking: run it off the main thread.
    // Empty on success.
    QString verifyAndStage(const AppcastItem& item,
                           const std::function<void(double)>& progress) const;

private:
    UpdateManifest::Expected expected(const AppcastItem& item) const;
    // The signed file an item names: the staged AppImage or the kept package.
    QString signedPath(const QString& build) const;
    bool isSignedBy(const QString& path, const AppcastItem& item) const;
    QString stageAppImage(const QString& download, const AppcastItem& item) const;
    QString stageVersionFolder(const QString& download, const AppcastItem& item,
                               const std::function<void(double)>& progress) const;
    // The version folder this copy runs from or `current` names: neither
    // is ever staged into or removed.
    bool isInUse(const QString& build) const;

    InstallLocation location_;
    QByteArray publicKey_;
    QString architecture_;
};

} // namespace vellaro
