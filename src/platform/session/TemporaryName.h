#pragma once

#include <QByteArray>
#include <QString>

namespace vellaro {

// The names OwnedFileWriter gives its temporaries: "<file>.vellaro-save.
// <host>.<pid>.XXXXXX", a form no person picks, naming the process that
// writes it. A temporary is abandoned only when that process is gone from
// this host; one written by a copy still running (on another display, with
// the same home) or on another host is left alone.
class TemporaryName {
public:
    TemporaryName() = delete;

    // The mkstemp template for a temporary of `target`, in its folder.
    static QByteArray templateFor(const QString& target);
    // Whether `candidate` (a name in the folder of `fileName`) is a
    // temporary of `fileName`, or of any file when `fileName` is empty, whose
    // writer is gone.
    static bool isAbandoned(const QString& fileName, const QString& candidate);
};

} // namespace vellaro
