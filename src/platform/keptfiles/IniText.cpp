#include "platform/keptfiles/IniText.h"

#include <QStringDecoder>

#include <utility>

namespace vellaro {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedEnd(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    return trimmedEnd(text);
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `count` hex digits at `at`, or -1.
int hexNumber(QByteArrayView text, qsizetype at, int count) {
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexDigit(text[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// One UTF-16 unit of a "%XX" or "%UXXXX" escape at `at`, or -1.
int nameEscape(QByteArrayView text, qsizetype& at) {
    const bool wide = at + 1 < text.size() && text[at + 1] == 'U';
    const int value = wide ? hexNumber(text, at + 2, 4) : hexNumber(text, at + 1, 2);
    at += wide ? 6 : 3;
    return value;
}

// A key or group name as QSettings escapes it: letters, digits and "_-."
// as they are, "%XX" or "%UXXXX" (a pair of them for a character beyond
// 16 bits) for the rest, a backslash between the parts of a nested name;
// characters beyond ASCII are read as written too, as people type them.
// Absent for anything else, for an empty part, and for an escaped slash or
// backslash, which QSettings would take as a nesting of its own.
std::optional<QString> unescapedName(QByteArrayView text) {
    QString name;
    bool partEmpty = true;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            if (partEmpty)
                return std::nullopt;
            name += QLatin1Char('/');
            partEmpty = true;
            ++i;
            continue;
        }
        partEmpty = false;
        if (isNameChar(c)) {
            name += QLatin1Char(c);
            ++i;
        } else if (uchar(c) >= 0x80) {
            // Whole UTF-8 characters only: the text was checked before.
            qsizetype end = i + 1;
            while (end < text.size() && (uchar(text[end]) & 0xC0) == 0x80)
                ++end;
            // A byte-order mark inside a name: readers disagree on whether it
            // is part of it.
            if (text.sliced(i, end - i) == QByteArrayView("\xEF\xBB\xBF"))
                return std::nullopt;
            name += QString::fromUtf8(text.sliced(i, end - i));
            i = end;
        } else if (c == '%') {
            const int value = nameEscape(text, i);
            if (value < 0 || value == '/' || value == '\\' ||
                QChar::isLowSurrogate(char32_t(value)))
                return std::nullopt;
            name += QChar(char16_t(value));
            if (QChar::isHighSurrogate(char32_t(value))) {
                const int low = i < text.size() && text[i] == '%' ? nameEscape(text, i) : -1;
                if (low < 0 || !QChar::isLowSurrogate(char32_t(low)))
                    return std::nullopt;
                name += QChar(char16_t(low));
            }
        } else {
            return std::nullopt;
        }
    }
    if (partEmpty)
        return std::nullopt;
    return name;
}

// QSettings' form of a name; a slash, which only a key's nested part holds,
// becomes a backslash. Absent for a lone surrogate, which reads back as no
// character.
std::optional<QByteArray> escapedName(const QString& name) {
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out += "%U" + QByteArray::number(u, 16).toUpper();
            out += "%U" + QByteArray::number(name[++i].unicode(), 16).toUpper();
        } else if (QChar::isSurrogate(u)) {
            return std::nullopt;
        } else if (u == '/') {
            out += '\\';
        } else if (u < 0x80 && isNameChar(char(u))) {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

// The digits of a numeric escape, as QSettings reads them: as many as follow.
// Absent when they would not fit one UTF-16 unit that stands alone.
std::optional<char16_t> numericEscape(QByteArrayView text, qsizetype& at, int base) {
    const auto digitOf = [base](char c) {
        const int digit = hexDigit(c);
        return digit < base ? digit : -1;
    };
    const qsizetype start = at;
    char32_t value = 0;
    while (at < text.size() && digitOf(text[at]) >= 0) {
        value = value * char32_t(base) + char32_t(digitOf(text[at]));
        if (value > 0xFFFF)
            return std::nullopt;
        ++at;
    }
    if (at == start || QChar::isSurrogate(value))
        return std::nullopt;
    return char16_t(value);
}

// The one-letter escapes of QSettings' form, as (letter, character).
constexpr std::pair<char, char> letterEscapes[] = {
    {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},
    {'t', '\t'}, {'v', '\v'}, {'"', '"'},  {'\\', '\\'},
};

// The character a one-letter escape stands for, or 0. "\?" and "\'" are
// read too, though never written.
char unescapedChar(char letter) {
    if (letter == '?' || letter == '\'')
        return letter;
    for (const auto& [escape, plain] : letterEscapes) {
        if (escape == letter)
            return plain;
    }
    return 0;
}

// The letter that escapes `plain`, or 0.
char escapeLetter(char plain) {
    for (const auto& [escape, character] : letterEscapes) {
        if (character == plain)
            return escape;
    }
    return 0;
}

// Escapes as QSettings reads them; absent for an escape whose reading is not
// plain text here (QSettings drops unknown ones silently).
std::optional<QString> unescapedText(QByteArrayView raw) {
    QString text;
    qsizetype runStart = 0;
    qsizetype i = 0;
    const auto flush = [&] { text += QString::fromUtf8(raw.sliced(runStart, i - runStart)); };
    while (i < raw.size()) {
        if (raw[i] != '\\') {
            ++i;
            continue;
        }
        flush();
        if (i + 1 == raw.size())
            return std::nullopt;
        const char escape = raw[i + 1];
        i += 2;
        if (const char plain = unescapedChar(escape)) {
            text += QLatin1Char(plain);
            runStart = i;
            continue;
        }
        switch (escape) {
        case 'x': {
            const std::optional<char16_t> unit = numericEscape(raw, i, 16);
            if (!unit)
                return std::nullopt;
            text += QChar(*unit);
            break;
        }
        default:
            if (escape < '0' || escape > '7')
                return std::nullopt;
            --i;
            const std::optional<char16_t> unit = numericEscape(raw, i, 8);
            if (!unit)
                return std::nullopt;
            text += QChar(*unit);
        }
        runStart = i;
    }
    flush();
    return text;
}

enum class ValueForm { text, kept, broken };

// Whether a value (leading blanks trimmed, the line already cut where
// QSettings cuts it) reads as one text, stands in a form kept as it is, or
// breaks the line structure QSettings sees: an open quote or a backslash at
// the end would carry it into the next line once written back. Blanks at
// the end are part of a kept value: after a quote QSettings keeps them.
ValueForm formOf(QByteArrayView raw, QString& text) {
    bool inQuotes = false;
    int quotes = 0;
    qsizetype lastQuote = -1;
    qsizetype end = 0; // past the last character that is not an unescaped blank
    bool list = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                return ValueForm::broken;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            ++quotes;
            lastQuote = i;
        } else if (!inQuotes && c == ',') {
            list = true;
        } else if (isBlank(c)) {
            continue;
        }
        end = i + 1;
    }
    if (inQuotes)
        return ValueForm::broken;
    const QByteArrayView body = raw.first(end);
    const bool quoted = quotes == 2 && body.startsWith('"') && lastQuote == end - 1;
    if (list || (quotes != 0 && !quoted))
        return ValueForm::kept;
    std::optional<QString> decoded = unescapedText(quoted ? body.sliced(1, end - 2) : body);
    if (!decoded)
        return ValueForm::kept;
    // "@@" stands for one "@"; any other "@" starts a typed value.
    if (decoded->startsWith(QLatin1Char('@'))) {
        if (!decoded->startsWith(QStringLiteral("@@")))
            return ValueForm::kept;
        decoded->remove(0, 1);
    }
    text = std::move(*decoded);
    return ValueForm::text;
}

// A group's name as it stands between the brackets.
std::optional<QString> groupName(QByteArrayView inside) {
    inside = trimmed(inside);
    if (inside.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    // QSettings' own name for a group called "General".
    if (inside.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(inside.sliced(1));
    return unescapedName(inside);
}

QString lineError(int number, const char* what) {
    return QStringLiteral("line %1 %2").arg(number).arg(QLatin1String(what));
}

std::optional<QString> textError(const QByteArray& text) {
    if (text.contains('\0'))
        return QStringLiteral("it holds NUL bytes");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(text);
    if (utf8.hasError())
        return QStringLiteral("it is not UTF-8 text");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (uchar(c) < 0x20 && c != '\t' && !lineEnd)
            return QStringLiteral("it holds control characters");
    }
    return std::nullopt;
}

} // namespace

namespace {

bool isSpace(char c) {
    return isBlank(c) || c == '\n' || c == '\r';
}

// One line as QSettings cuts the text.
struct IniLine {
    QByteArrayView text;   // leading blanks skipped
    qsizetype equals = -1; // the first "=" outside quotes, in `text`
    qsizetype start = 0;   // where `text` starts in the whole text
};

// The next line as QSettings' reader cuts it: blank lines and lines opening
// with ";" are skipped, a backslash takes the byte after it along (a line end
// too), a quote runs on to its partner across line ends, and a ";" outside
// quotes ends the line, the rest of it being a comment. Absent at the end.
std::optional<IniLine> nextLine(QByteArrayView text, qsizetype& at) {
    IniLine line;
    qsizetype start = at;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    bool inQuotes = false;
    qsizetype i = start;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1 - start;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < text.size()) {
                const char next = text[i++];
                if (i < text.size() &&
                    ((next == '\n' && text[i] == '\r') || (next == '\r' && text[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < text.size() && isSpace(text[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    at = i;
    if (i == start)
        return std::nullopt;
    line.text = text.sliced(start, i - start);
    line.start = start;
    return line;
}

// A key's value as found, and where.
struct Assignment {
    QString name;
    QByteArrayView raw;
    int number = 0;
};

} // namespace

std::optional<IniText::Values> IniText::decode(const QByteArray& bytes, QString* error) {
    if (const std::optional<QString> wrong = textError(bytes)) {
        *error = *wrong;
        return std::nullopt;
    }
    QByteArrayView text(bytes);
    // A byte-order mark, which editors on other systems add. QSettings keeps
    // the blanks between it and a key on the same line as part of the key,
    // which makes it a key with a blank: refused below, as every such key.
    const bool marked = text.startsWith("\xEF\xBB\xBF");
    if (marked)
        text = text.sliced(3);
    // QSettings reads the sections in the order of their names ("" for the
    // top level, the rest ending in "/"), a section met twice as one: so a
    // key set in two sections takes the value of the later section in that
    // order, not in the file's.
    QMap<QString, QList<Assignment>> sections;
    QString section;
    bool holdsSettings = false;
    int number = 1;
    qsizetype counted = 0;
    for (qsizetype at = 0; const std::optional<IniLine> found = nextLine(text, at);) {
        number += int(text.sliced(counted, found->start - counted).count('\n'));
        counted = found->start;
        QByteArrayView line = found->text;
        if (line.contains('\n') || line.contains('\r')) {
            *error = lineError(number, "runs on into the next line");
            return std::nullopt;
        }
        if (line.startsWith('[')) {
            line = trimmed(line);
            const std::optional<QString> name =
                line.endsWith(']') ? groupName(line.sliced(1, line.size() - 2)) : std::nullopt;
            if (!name) {
                *error = lineError(number, "is not a group QSettings writes");
                return std::nullopt;
            }
            section = name->isEmpty() ? QString() : *name + QLatin1Char('/');
            holdsSettings = true;
            continue;
        }
        // "#" opens a comment in the INI files people know; QSettings passes
        // over a line without "=" too.
        if (found->equals < 0 && line.startsWith('#'))
            continue;
        QByteArrayView nameText = found->equals < 0 ? QByteArrayView() : line.first(found->equals);
        const bool onlyBlanksBefore = trimmedEnd(text.first(found->start)).isEmpty();
        if (marked && onlyBlanksBefore && found->equals >= 0)
            nameText = text.first(found->start + found->equals);
        const std::optional<QString> name =
            found->equals < 0 ? std::nullopt : unescapedName(trimmedEnd(nameText));
        if (!name) {
            *error = lineError(number, "is neither a group, a key=value, a comment nor blank");
            return std::nullopt;
        }
        QByteArrayView raw = line.sliced(found->equals + 1);
        while (!raw.isEmpty() && isBlank(raw.front()))
            raw = raw.sliced(1);
        sections[section].append({*name, raw, number});
        holdsSettings = true;
    }
    if (!holdsSettings) {
        *error = QStringLiteral("it holds no settings");
        return std::nullopt;
    }
    Values values;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        for (const Assignment& assignment : it.value()) {
            const QString key = it.key() + assignment.name;
            QString value;
            ValueForm form = formOf(assignment.raw, value);
            // Readers disagree on a byte-order mark inside a value: keep it as written.
            if (form == ValueForm::text && assignment.raw.contains(QByteArrayView("\xEF\xBB\xBF")))
                form = ValueForm::kept;
            switch (form) {
            case ValueForm::broken:
                *error = lineError(assignment.number, "holds a value that runs on");
                return std::nullopt;
            case ValueForm::kept:
                values.texts.remove(key);
                values.kept.insert(key, assignment.raw.toByteArray());
                break;
            case ValueForm::text:
                values.kept.remove(key);
                values.texts.insert(key, value);
            }
        }
    }
    return values;
}

namespace {

// Qt's form of a text value: escapes, then quotes where a separator or an
// edge space would change how it reads back. Absent for a lone surrogate,
// which has no UTF-8 form.
std::optional<QByteArray> escapedText(QString text) {
    if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    QByteArray out;
    bool quote = false;
    bool escapeNextIfHex = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == ';' || u == ',' || u == '=')
            quote = true;
        if (escapeNextIfHex && hexDigit(char(u)) >= 0 && u < 0x80) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        escapeNextIfHex = false;
        if (const char letter = u < 0x80 ? escapeLetter(char(u)) : '\0') {
            out += '\\';
            out += letter;
            continue;
        }
        if (u <= 0x1F) {
            // "\0" is read as octal: a hex digit after either is escaped too.
            out += u == 0 ? QByteArray("\\0") : "\\x" + QByteArray::number(u, 16);
            escapeNextIfHex = true;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            out += text.sliced(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return std::nullopt;
        } else {
            out += QString(QChar(u)).toUtf8();
        }
    }
    if (quote || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// "group/key" as QSettings writes it: a group header, then the rest as the
// key's name, nested below the group. Absent for what it would not write
// back under the same name: an empty part, a backslash, a lone surrogate.
std::optional<std::pair<QByteArray, QByteArray>> headerAndName(const QString& key) {
    if (key.contains(QLatin1Char('\\')) || key.split(QLatin1Char('/')).contains(QString()))
        return std::nullopt;
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    const std::optional<QByteArray> group =
        slash < 0 ? QByteArray() : escapedName(key.first(slash));
    const std::optional<QByteArray> name = escapedName(slash < 0 ? key : key.sliced(slash + 1));
    if (!group || !name)
        return std::nullopt;
    if (group->isEmpty())
        return std::pair{QByteArray("[General]"), *name};
    // Plain "[General]" would read back as the top level.
    const bool general = group->compare("general", Qt::CaseInsensitive) == 0;
    return std::pair{(general ? "[%" : "[") + *group + ']', *name};
}

} // namespace

std::optional<QByteArray> IniText::encode(const Values& values, QString* error) {
    struct Group {
        QByteArray header;
        QMap<QString, QByteArray> lines; // by key, in QSettings' order
    };
    QMap<QString, Group> groups; // the top level first
    const auto place = [&](const QString& key, const QByteArray& value) {
        const auto parts = headerAndName(key);
        if (!parts) {
            *error = QStringLiteral("the key \"%1\" has no INI form").arg(key);
            return false;
        }
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        Group& group = groups[slash < 0 ? QString() : key.first(slash)];
        group.header = parts->first;
        group.lines.insert(key, parts->second + '=' + value + '\n');
        return true;
    };
    for (auto it = values.kept.begin(); it != values.kept.end(); ++it) {
        if (!place(it.key(), it.value()))
            return std::nullopt;
    }
    for (auto it = values.texts.begin(); it != values.texts.end(); ++it) {
        const int type = it.value().typeId();
        std::optional<QByteArray> value;
        if (type == QMetaType::Bool)
            value = it.value().toBool() ? "true" : "false";
        else if (type == QMetaType::QString)
            value = escapedText(it.value().toString());
        if (!value) {
            *error = QStringLiteral("the value of \"%1\" has no INI form").arg(it.key());
            return std::nullopt;
        }
        if (!place(it.key(), *value))
            return std::nullopt;
    }
    if (groups.isEmpty())
        return QByteArray("[General]\n"); // an empty file is what a cut write leaves
    QByteArray text;
    for (const Group& group : std::as_const(groups)) {
        if (!text.isEmpty())
            text += '\n';
        text += group.header + '\n';
        for (const QByteArray& line : group.lines)
            text += line;
    }
    return text;
}

} // namespace vellaro
