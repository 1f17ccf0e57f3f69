#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vellaro {

// Which entries of an update archive may be unpacked, one after another in
// archive order: nothing may land outside the destination or be written
// through a link, so absolute paths, "..", hard links, special files, links
// pointing out or through other links are refused. Pure: it sees names, not
// files.
class ArchiveEntryRules {
public:
    enum class Type { folder, file, link, other };
    struct Entry {
        QString path; // as the archive names it
        Type type = Type::other;
        QString linkTarget; // link
        bool hardLink = false;
    };

    // Empty when the entry may be unpacked, with its path relative to the
    // destination in `relative` ("." for the destination itself); else why not.
    QString admit(const Entry& entry, QString* relative);

private:
    QSet<QString> links_;
    QStringList targets_;
};

} // namespace vellaro
