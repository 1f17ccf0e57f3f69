#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vellaro {

// The text of an INI file in QSettings' form, read and written here in
// memory, so files move between versions unchanged and no scratch copy is
// ever needed. Only the forms the program writes are decoded: texts (a
// Boolean is the text "true" or "false"). A value in any other form
// ("@Variant(...)", "@ByteArray(...)", a list) is kept as the bytes it was
// written as and written back unchanged; it is never decoded, since QSettings'
// own decoder trusts the sizes such values give.
class IniText {
public:
    IniText() = delete;

    struct Values {
        QVariantMap texts;              // "group/key" -> QString, or a Bool set by the program
        QMap<QString, QByteArray> kept; // "group/key" -> the value as it stood in the file
        bool operator==(const Values&) const = default;
    };

    // Lines, quotes and ";" or "#" comments are read as QSettings reads them.
    // Absent, with `error`, when the bytes are not INI text: NUL bytes,
    // invalid UTF-8, control characters, a line that is neither a group, a
    // key=value, a comment nor blank, or one that runs on into the next. A file with neither a
    // group nor a key (an empty one included) is refused too: the writer never makes one.
    static std::optional<Values> decode(const QByteArray& text, QString* error);
    // Absent, with `error`, for a key or a value that has no INI form here.
    static std::optional<QByteArray> encode(const Values& values, QString* error);
};

} // namespace vellaro
