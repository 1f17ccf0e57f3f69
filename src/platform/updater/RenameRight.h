#pragma once

#include <QString>

#include <sys/types.h>

namespace vellaro {

// Whether this process may rename another file over an existing one: the
// folder must let us write, and a sticky folder (a shared /tmp or
// /srv/apps) only lets a file's owner or the folder's owner replace it.
// Being able to write to the file proves neither.
class RenameRight {
public:
    struct Owners {
        uid_t file = 0;
        uid_t folder = 0;
        bool sticky = false;
        bool folderWritable = false;
    };

    static bool allows(const Owners& owners, uid_t me);
    // The same for the regular file at `path`, as the system shows it now;
    // false for a link, a folder or anything missing.
    static bool allows(const QString& path);
};

} // namespace vellaro
