#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace vellaro {

class KeptFile;

// The save of a JSON store that every copy of the program sharing the home
// writes. Under the file's save lock it asks the store for the object to
// write, which the store makes by reading the file again and laying its own
// changes over what other copies saved there since. A file refused earlier
// is not read again: `ours` is written, the write setting that file aside.
// The log names the file `name`.
class MergingJsonSave {
public:
    // Reads the file again and gives what to write. Where the file found
    // cannot be used, the store refuses it (KeptFile::refuseFoundFile), says
    // why in `problem` and gives its own: the write sets the file aside first.
    using Merge = std::function<QJsonObject(QString* problem)>;

    // False, with the reason logged, when nothing was written.
    static bool write(KeptFile& file, const QString& name, const QJsonObject& ours,
                      const Merge& merge, QJsonDocument::JsonFormat format);
};

} // namespace vellaro
