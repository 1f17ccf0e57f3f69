#include "platform/session/IniText.h"

#include <QStringDecoder>

#include <utility>

namespace vellaro {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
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

// A key or group name as QSettings escapes it: letters, digits and "_-."
// as they are, "%XX" or "%UXXXX" for the rest. Absent for anything else,
// and for a name holding a slash, which QSettings would take as a group.
std::optional<QString> unescapedName(QByteArrayView text) {
    if (text.isEmpty())
        return std::nullopt;
    QString name;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (isNameChar(c)) {
            name += QLatin1Char(c);
            ++i;
            continue;
        }
        if (c != '%')
            return std::nullopt;
        const bool wide = i + 1 < text.size() && text[i + 1] == 'U';
        const int value = wide ? hexNumber(text, i + 2, 4) : hexNumber(text, i + 1, 2);
        if (value < 0 || QChar::isSurrogate(char32_t(value)) || value == '/' || value == '\\')
            return std::nullopt;
        name += QChar(char16_t(value));
        i += wide ? 6 : 3;
    }
    return name;
}

QByteArray escapedName(const QString& name) {
    QByteArray out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x80 && isNameChar(char(u)))
            out += char(u);
        else if (u <= 0xFF)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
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
        const char escape = raw[i + 1]; // a value never ends in a lone backslash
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

// Whether a value (blanks trimmed) reads as one text, stands in a form kept
// as it is, or breaks the line structure QSettings sees: an open quote or a
// backslash at the end carries the value into the next line, and a
// semicolon outside quotes ends it.
ValueForm formOf(QByteArrayView raw, QString& text) {
    bool inQuotes = false;
    int quotes = 0;
    bool list = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                return ValueForm::broken;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            ++quotes;
        } else if (!inQuotes && c == ';') {
            return ValueForm::broken;
        } else if (!inQuotes && c == ',') {
            list = true;
        }
    }
    if (inQuotes)
        return ValueForm::broken;
    const bool quoted = quotes == 2 && raw.startsWith('"') && raw.endsWith('"');
    if (list || (quotes != 0 && !quoted))
        return ValueForm::kept;
    std::optional<QString> decoded = unescapedText(quoted ? raw.sliced(1, raw.size() - 2) : raw);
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

std::optional<IniText::Values> IniText::decode(const QByteArray& text, QString* error) {
    if (const std::optional<QString> wrong = textError(text)) {
        *error = *wrong;
        return std::nullopt;
    }
    Values values;
    QString group;
    bool holdsSettings = false;
    int number = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = QByteArrayView(text).sliced(start, end - start);
        start = end + 1;
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmed(line);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const std::optional<QString> name =
                line.endsWith(']') ? groupName(line.sliced(1, line.size() - 2)) : std::nullopt;
            if (!name) {
                *error = lineError(number, "is not a group QSettings writes");
                return std::nullopt;
            }
            group = *name;
            holdsSettings = true;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const std::optional<QString> name =
            equals < 0 ? std::nullopt : unescapedName(trimmed(line.first(equals)));
        if (!name) {
            *error = lineError(number, "is neither a group, a key=value, a comment nor blank");
            return std::nullopt;
        }
        const QString key = group.isEmpty() ? *name : group + QLatin1Char('/') + *name;
        const QByteArrayView raw = trimmed(line.sliced(equals + 1));
        QString value;
        switch (formOf(raw, value)) {
        case ValueForm::broken:
            *error = lineError(number, "holds a value that runs on or is cut by a semicolon");
            return std::nullopt;
        case ValueForm::kept:
            values.texts.remove(key);
            values.kept.insert(key, raw.toByteArray());
            break;
        case ValueForm::text:
            values.kept.remove(key);
            values.texts.insert(key, value);
        }
        holdsSettings = true;
    }
    if (!holdsSettings) {
        *error = QStringLiteral("it holds no settings");
        return std::nullopt;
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

// "group/key" as QSettings splits it; absent for what it would not write back
// under the same name.
std::optional<std::pair<QString, QString>> groupAndName(const QString& key) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QString() : key.first(slash);
    const QString name = slash < 0 ? key : key.sliced(slash + 1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')) ||
        (slash == 0))
        return std::nullopt;
    return std::pair{group, name};
}

QByteArray groupHeader(const QString& group) {
    if (group.isEmpty())
        return "[General]";
    const QByteArray name = escapedName(group);
    // Plain "[General]" would read back as the top level.
    return name.compare("general", Qt::CaseInsensitive) == 0 ? "[%" + name + ']' : '[' + name + ']';
}

} // namespace

std::optional<QByteArray> IniText::encode(const Values& values, QString* error) {
    QMap<QString, QMap<QString, QByteArray>> groups;
    const auto place = [&](const QString& key, const QByteArray& value) {
        const auto parts = groupAndName(key);
        if (!parts) {
            *error = QStringLiteral("the key \"%1\" has no INI form").arg(key);
            return false;
        }
        groups[parts->first].insert(parts->second, value);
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
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (!text.isEmpty())
            text += '\n';
        text += groupHeader(group.key()) + '\n';
        for (auto it = group->begin(); it != group->end(); ++it)
            text += escapedName(it.key()) + '=' + it.value() + '\n';
    }
    return text;
}

} // namespace vellaro
