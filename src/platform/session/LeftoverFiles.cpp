#include "platform/session/LeftoverFiles.h"

#include "platform/session/LoginItem.h"
#include "platform/session/OwnedFile.h"
#include "platform/session/UserFolders.h"

#include <QDir>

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
    for (const QString& folder : kept)
        removed << OwnedFile::removeStaleTemporariesIn(folder);
    return removed;
}

} // namespace vellaro
