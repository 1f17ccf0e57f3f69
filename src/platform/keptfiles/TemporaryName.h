#pragma once

#include <QByteArray>
#include <QString>

namespace vellaro {

// The temporaries OwnedFileWriter writes beside a file: named "<file>.
// vellaro-save.<host>.<pid>.XXXXXX", a form no person picks, and locked
// (flock) by their writer for as long as it writes, so that a copy of the
// program sharing the home, even from another PID namespace or host, tells
// a live writer's temporary from one a killed writer left. The host and PID
// in the name are a hint only: what they name as running here is left
// alone without asking the lock.
class TemporaryName {
public:
    TemporaryName() = delete;

    // The mkstemp template for a temporary of `target`, in its folder.
    static QByteArray templateFor(const QString& target);
    // Creates a temporary of `target` (0600), locked for as long as the
    // returned descriptor or a dup of it stays open; `name` is set to its
    // path. -1 (with errno) when none could be created.
    static int create(const QString& target, QByteArray* name);
    // Whether `candidate` (a name in the folder of `fileName`) is a
    // temporary of `fileName`, or of any file when `fileName` is empty, that
    // its name does not show as being written here right now. Whether its
    // writer is gone is then for its lock to tell.
    static bool mayBeAbandoned(const QString& fileName, const QString& candidate);
};

} // namespace vellaro
