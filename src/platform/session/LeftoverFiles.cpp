#include "platform/session/LeftoverFiles.h"

#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/session/LoginItem.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace vellaro {

LeftoverFiles::Folders LeftoverFiles::Folders::ofThisUser() {
    return {dataFolder(), configFolder(), LoginItem::Folders::fromEnvironment().configHome};
}

QStringList LeftoverFiles::remove(const Folders& folders) {
    // Every folder a kept file lives in; the temporaries name their files.
    QStringList kept;
    if (!folders.data.isEmpty())
        kept << folders.data;
    if (!folders.config.isEmpty())
        kept << folders.config << folders.config + QStringLiteral("/keys");
    if (!folders.configHome.isEmpty())
        kept << folders.configHome + QStringLiteral("/autostart");
    QStringList removed;
    for (const QString& folder : kept) {
        // A link names a folder that is not ours to list or clean, even
        // when files in our names' form lie there.
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISLNK(info.st_mode))
            continue;
        removed << OwnedFile::removeStaleTemporariesIn(folder);
    }
    return removed;
}

} // namespace vellaro
