/*
 * Judges whether renaming over a file is permitted from the folder's write access, its sticky bit
 * and the owners of file and folder; the path overload gathers these with lstat, stat and access,
 * and passes the effective user id.
 */
#include "platform/updater/RenameRight.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

bool RenameRight::allows(const Owners& owners, uid_t me) {
    if (!owners.folderWritable)
        return false;
    // The superuser may replace anything; the sticky bit binds everyone else.
    return !owners.sticky || me == 0 || owners.file == me || owners.folder == me;
}

bool RenameRight::allows(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    struct stat fileStatus {};
    struct stat folderStatus {};
    // lstat makes a symbolic link fail the regular-file check, and the folder needs search as well
    // as write permission.
    if (::lstat(file.constData(), &fileStatus) != 0 || !S_ISREG(fileStatus.st_mode) ||
        ::stat(folder.constData(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        return false;
    return allows(Owners{fileStatus.st_uid, folderStatus.st_uid,
                         (folderStatus.st_mode & S_ISVTX) != 0,
                         ::access(folder.constData(), W_OK | X_OK) == 0},
                  ::geteuid());
}

} // namespace vellaro
