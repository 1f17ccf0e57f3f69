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
    QStringList kept;
    if (!folders.data.isEmpty()) {
        for (const char* name :
             {"settings.json", "apps.json", "workspaces.json", "clipboard.sealed"})
            kept << folders.data + QLatin1Char('/') + QLatin1String(name);
    }
    if (!folders.config.isEmpty()) {
        kept << folders.config + QStringLiteral("/defaults.ini")
             << folders.config + QStringLiteral("/keys/clipboard-history-key")
             << folders.config + QStringLiteral("/keys/backend");
    }
    if (!folders.configHome.isEmpty())
        kept << folders.configHome + QStringLiteral("/autostart/") +
                    QLatin1String(LoginItem::fileName);
    QStringList removed;
    for (const QString& path : kept)
        removed << OwnedFile::removeStaleTemporaries(path);
    return removed;
}

} // namespace vellaro
