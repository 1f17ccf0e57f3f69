#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellaro {

// What the desktop's own configuration files say about favourite and
// default applications, read from their bytes (any bytes: these files are
// the person's and other programs', never trusted).
class FavoritesConfig {
public:
    // Larger files are not read.
    static constexpr qint64 maxFileSize = 4 << 20;

    // The launchers of KDE's task manager (plasma-org.kde.plasma.desktop-appletsrc,
    // `launchers=applications:org.kde.dolphin.desktop,file:///path/x.desktop,...`
    // in the applet's group): desktop file IDs and absolute paths of desktop
    // files, in order. Absent when no group has a launchers key.
    static std::optional<QStringList> kdeLaunchers(const QByteArray& appletsrc);

    // The [Default Applications] of a mimeapps.list: each MIME type with
    // its handlers' desktop file IDs, most wanted first; the first line of
    // a type counts, even when it names none.
    static QHash<QString, QStringList> defaultApplications(const QByteArray& mimeapps);
};

} // namespace vellaro
