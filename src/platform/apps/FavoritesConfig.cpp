/*
 * Parses keyfile-style bytes from the person's configuration. groupLines yields the key and value
 * pairs of one group in file order, and the two readers pick KDE task manager launchers or
 * mimeapps default handlers out of them.
 */
#include "platform/apps/FavoritesConfig.h"

#include <QList>
#include <QUrl>
#include <utility>

namespace vellaro {

namespace {

// The key = value lines of a keyfile's `group` (of every group when empty),
// in order; lines before the first group belong to none.
QList<std::pair<QString, QString>> groupLines(const QByteArray& text, const QString& group) {
    QList<std::pair<QString, QString>> lines;
    bool inGroup = false;
    // Invalid UTF-8 is decoded with replacement characters rather than refused.
    for (const QByteArray& raw : text.left(FavoritesConfig::maxFileSize).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any line starting with '[' ends the current group; with an empty group every group
            // counts.
            inGroup = group.isEmpty() || line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 drops lines without '=' and lines with an empty key.
        if (inGroup && equals > 0)
            lines.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return lines;
}

} // namespace

std::optional<QStringList> FavoritesConfig::kdeLaunchers(const QByteArray& appletsrc) {
    // The first launchers key with a non-empty value, in any group, decides.
    for (const auto& [key, value] : groupLines(appletsrc, {})) {
        if (key != QLatin1String("launchers") || value.isEmpty())
            continue;
        QStringList items;
        for (const QString& launcher : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString item;
            // "applications:" is 13 characters; file: URLs become local paths and other schemes
            // are dropped.
            if (launcher.startsWith(QLatin1String("applications:")))
                item = launcher.mid(13).trimmed();
            else if (launcher.startsWith(QLatin1String("file:")))
                item = QUrl(launcher).toLocalFile();
            if (!item.isEmpty())
                items.append(item);
        }
        // Still present, though empty, when no item was recognised.
        return items;
    }
    return std::nullopt;
}

QHash<QString, QStringList> FavoritesConfig::defaultApplications(const QByteArray& mimeapps) {
    QHash<QString, QStringList> handlers;
    for (const auto& [type, value] : groupLines(mimeapps, QStringLiteral("Default Applications"))) {
        // Later lines for the same type are ignored, even when the first names no ID.
        if (handlers.contains(type))
            continue;
        QStringList ids;
        for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!id.trimmed().isEmpty())
                ids.append(id.trimmed());
        }
        handlers.insert(type, ids);
    }
    return handlers;
}

} // namespace vellaro
