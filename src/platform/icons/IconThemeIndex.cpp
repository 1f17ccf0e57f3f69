/*
 * Turns the text of an index.theme into an IconThemeIndex. One pass gathers each [group]'s
 * key=value pairs, keeping only the first group of a name and the first value of each key, and
 * skipping blank lines, # lines and lines without a key. The Icon Theme group's Inherits,
 * Directories and ScaledDirectories then pick which groups become IconThemeDirectory entries.
 */
#include "platform/icons/IconThemeIndex.h"

#include <QHash>
#include <QSet>

namespace vellaro {

namespace {

using Group = QHash<QByteArray, QByteArray>;

// Splits on commas, trims each item, drops empty items and repeats, and stops at `limit`: "a, b,,a
// ,c" with limit 2 gives a and b.
QStringList commaList(const QByteArray& value, int limit) {
    QStringList items;
    QSet<QString> seen;
    for (const QByteArray& part : value.split(',')) {
        const QString item = QString::fromUtf8(part.trimmed());
        if (item.isEmpty() || seen.contains(item))
            continue;
        seen.insert(item);
        items << item;
        if (items.size() >= limit)
            break;
    }
    return items;
}

// A missing, non-numeric, negative or oversized value gives `fallback`, so "Size=-4" leaves a
// folder's size at 0.
int number(const Group& group, const char* key, int fallback) {
    bool ok = false;
    const int value = group.value(key).trimmed().toInt(&ok);
    // An icon side beyond this is nonsense, and products of it must not overflow.
    return ok && value >= 0 && value <= 65536 ? value : fallback;
}

IconThemeDirectory directory(const QString& path, const Group& group) {
    IconThemeDirectory dir;
    dir.path = path;
    dir.size = number(group, "Size", 0);
    // Scale=0 would parse as a valid 0, so it is raised to 1, since sizes are multiplied by the
    // scale.
    dir.scale = std::max(1, number(group, "Scale", 1));
    const QByteArray type = group.value("Type").trimmed();
    if (type == "Fixed")
        dir.type = IconThemeDirectory::Type::fixed;
    else if (type == "Scalable")
        dir.type = IconThemeDirectory::Type::scalable;
    // Without MinSize or MaxSize, a scalable folder covers only its own Size.
    dir.minSize = number(group, "MinSize", dir.size);
    dir.maxSize = number(group, "MaxSize", dir.size);
    dir.threshold = number(group, "Threshold", 2);
    return dir;
}

} // namespace

IconThemeIndex IconThemeIndex::parse(const QByteArray& whole) {
    const QByteArray text = whole.left(maximumBytes);
    // Every group's keys first, the first of each name kept, then the
    // listed folders looked up by name: linear in the text.
    QHash<QByteArray, Group> groups;
    Group* current = nullptr;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = line.mid(1, line.size() - 2);
            // A repeated group header sets current to null, so its lines are ignored rather than
            // merged into the first group of that name.
            current = groups.contains(name) ? nullptr : &groups[name];
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // equals <= 0 drops lines with no '=' and lines that start with one, since neither has a
        // key.
        if (!current || equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        if (!current->contains(key))
            current->insert(key, line.mid(equals + 1).trimmed());
    }

    IconThemeIndex index;
    const Group theme = groups.value("Icon Theme");
    index.inherits = commaList(theme.value("Inherits"), maximumInherits);
    QStringList listed = commaList(theme.value("Directories"), maximumDirectories);
    QSet<QString> seen(listed.cbegin(), listed.cend());
    // Scaled directories follow the plain ones, and the combined list still stops at
    // maximumDirectories.
    for (const QString& scaled : commaList(theme.value("ScaledDirectories"), maximumDirectories)) {
        if (listed.size() >= maximumDirectories)
            break;
        if (!seen.contains(scaled)) {
            seen.insert(scaled);
            listed << scaled;
        }
    }
    for (const QString& path : listed) {
        const auto group = groups.constFind(path.toUtf8());
        // A folder without its group has no size, and icon theme readers skip it.
        if (group == groups.constEnd() || !group->contains("Size"))
            continue;
        index.directories.push_back(directory(path, *group));
    }
    return index;
}

} // namespace vellaro
