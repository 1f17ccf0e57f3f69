/*
 * Converts a WorkspacesConfiguration to and from JSON. Encoding walks configuration, workspaces,
 * apps and windows, writing optional fields only when set. Decoding walks the same tree with one
 * Decoder that keeps the first error; each decode function returns false as soon as a field is
 * missing or malformed, so every caller stops too, and the error names the path, such as
 * workspaces[0].apps[2].windows[1]."title" is missing. Command-line bytes that are not UTF-8
 * round-trip through a base64 object.
 */
#include "features/workspaces/WorkspacesCoding.h"

#include "core/FrameCoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace vellaro {

namespace {

// Always UTC with a literal Z, a form the date() pattern accepts back.
const QString dateFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

// A command-line argument: its text when it is UTF-8, else its bytes in
// base64, so names in other encodings come back byte for byte.
QJsonValue commandArgumentJson(const QByteArray& argument) {
    // Invalid UTF-8 would be altered by the QString conversion, so only valid text is stored as a
    // plain string.
    if (argument.isValidUtf8())
        return QString::fromUtf8(argument);
    return QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(argument.toBase64())}};
}

std::optional<QByteArray> commandArgument(const QJsonValue& value) {
    // Strings come back as their UTF-8 bytes, the inverse of the first branch of
    // commandArgumentJson.
    if (value.isString())
        return value.toString().toUtf8();
    const QJsonValue base64 = value.toObject().value(QStringLiteral("base64"));
    // Only an object with exactly the one base64 key holding a string is accepted; any other
    // shape, number or array yields none.
    if (!value.isObject() || value.toObject().size() != 1 || !base64.isString())
        return std::nullopt;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        base64.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Stops at the first fault and remembers where it was.
class Decoder {
public:
    QString error;

    // Only the first failure is recorded, since decoding stops there; fail returns false so
    // callers can return its result directly.
    bool fail(const QString& where, const QString& key, const char* what) {
        if (error.isEmpty())
            error = QStringLiteral("%1\"%2\" %3").arg(where, key, QLatin1String(what));
        return false;
    }

    // A present, non-null key; optional keys treat null as absent.
    bool has(const QJsonObject& object, const QString& key) const {
        // For required keys this means a null value is reported as missing.
        return object.contains(key) && !object.value(key).isNull();
    }

    bool required(const QJsonObject& object, const QString& key, const QString& where) {
        return has(object, key) || fail(where, key, "is missing");
    }

    bool string(const QJsonObject& object, const QString& key, const QString& where, QString* out) {
        // Each typed reader first requires the key, so an absent or null key reports "is missing"
        // before any type check.
        if (!required(object, key, where))
            return false;
        const QJsonValue value = object.value(key);
        if (!value.isString())
            return fail(where, key, "is not a string");
        *out = value.toString();
        return true;
    }

    bool array(const QJsonObject& object, const QString& key, const QString& where,
               QJsonArray* out) {
        if (!required(object, key, where))
            return false;
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            return fail(where, key, "is not an array");
        *out = value.toArray();
        return true;
    }

    bool object(const QJsonValue& value, const QString& where, QJsonObject* out) {
        if (!value.isObject()) {
            // Reports the path alone with no key, for example workspaces[3] is not an object.
            if (error.isEmpty())
                error = where + QStringLiteral(" is not an object");
            return false;
        }
        *out = value.toObject();
        return true;
    }
};

QString at(const QString& list, qsizetype index) {
    // For example at("workspaces", 3) gives workspaces[3].
    return QStringLiteral("%1[%2]").arg(list).arg(index);
}

std::optional<std::int64_t> integer(const QJsonValue& value) {
    // JSON numbers arrive as doubles; a string or boolean version fails here.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Exactly representable integers only; 2^63 itself is out of range.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -0x1p63 ||
        number >= 0x1p63)
        return std::nullopt;
    // The checks above leave only a whole double within int64, which toInteger returns unchanged.
    return value.toInteger();
}

std::optional<QUuid> uuid(const QString& text) {
    // Demands the bare 8-4-4-4-12 hex form, so braced or unhyphenated text that QUuid::fromString
    // might accept is rejected.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

// An internet date-time with whole seconds and a zone ("Z" or "+hh:mm").
std::optional<QDateTime> date(const QString& text) {
    // Fractional seconds or a missing zone fail the pattern before Qt parses; the pattern checks
    // only shape, so an impossible month or hour is caught by isValid.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Stored in UTC, the form encodeWorkspace writes back.
    return parsed.toUTC();
}

std::optional<QUrl> url(const QString& text) {
    // Strict mode reports malformed input as invalid instead of repairing it; empty and relative
    // URLs are refused, so only absolute URLs are kept.
    const QUrl parsed(text, QUrl::StrictMode);
    if (text.isEmpty() || !parsed.isValid() || parsed.isRelative())
        return std::nullopt;
    return parsed;
}

bool decodeWindow(Decoder& d, const QJsonValue& value, const QString& where, WindowRecord* out) {
    QJsonObject object;
    if (!d.object(value, where, &object))
        return false;
    const QString prefix = where + QLatin1Char('.');
    // Keys are checked in order, so with several faults the error names the first of title, frame,
    // isMinimized and documentURL.
    if (!d.string(object, QStringLiteral("title"), prefix, &out->title))
        return false;
    if (!d.required(object, QStringLiteral("frame"), prefix))
        return false;
    const auto frame = frameFromJson(object.value(QStringLiteral("frame")));
    if (!frame)
        return d.fail(prefix, QStringLiteral("frame"), "is not [[x, y], [width, height]]");
    out->frame = *frame;
    if (!d.required(object, QStringLiteral("isMinimized"), prefix))
        return false;
    const QJsonValue minimized = object.value(QStringLiteral("isMinimized"));
    if (!minimized.isBool())
        return d.fail(prefix, QStringLiteral("isMinimized"), "is not a boolean");
    out->isMinimized = minimized.toBool();
    // documentURL is optional, but when present it must be a string holding an absolute URL.
    if (d.has(object, QStringLiteral("documentURL"))) {
        QString text;
        if (!d.string(object, QStringLiteral("documentURL"), prefix, &text))
            return false;
        out->documentURL = url(text);
        if (!out->documentURL)
            return d.fail(prefix, QStringLiteral("documentURL"), "is not an absolute URL");
    }
    return true;
}

bool decodeApp(Decoder& d, const QJsonValue& value, const QString& where, AppRecord* out) {
    QJsonObject object;
    if (!d.object(value, where, &object))
        return false;
    const QString prefix = where + QLatin1Char('.');
    if (!d.string(object, QStringLiteral("bundleID"), prefix, &out->bundleID))
        return false;
    if (d.has(object, QStringLiteral("appPath"))) {
        QString path;
        if (!d.string(object, QStringLiteral("appPath"), prefix, &path))
            return false;
        out->appPath = path;
    }
    if (d.has(object, QStringLiteral("arguments"))) {
        QJsonArray arguments;
        if (!d.array(object, QStringLiteral("arguments"), prefix, &arguments))
            return false;
        // Collected locally and stored only after every element passes.
        QStringList list;
        // Every element must be a string; the failure names the array, not the element's index.
        for (const QJsonValue& argument : arguments) {
            if (!argument.isString())
                return d.fail(prefix, QStringLiteral("arguments"),
                              "holds a value that is not a string");
            list.append(argument.toString());
        }
        out->arguments = list;
    }
    if (d.has(object, QStringLiteral("commandLine"))) {
        QJsonArray line;
        if (!d.array(object, QStringLiteral("commandLine"), prefix, &line))
            return false;
        QList<QByteArray> bytes;
        // Each element is either a UTF-8 string or a {"base64": string} object, as written by
        // commandArgumentJson.
        for (const QJsonValue& argument : line) {
            const std::optional<QByteArray> decoded = commandArgument(argument);
            if (!decoded)
                return d.fail(prefix, QStringLiteral("commandLine"),
                              "holds a value that is neither a string nor {\"base64\": string}");
            bytes.append(*decoded);
        }
        out->commandLine = bytes;
    }
    if (d.has(object, QStringLiteral("workingDirectory"))) {
        // Uses the same string-or-base64 form as command-line arguments.
        const std::optional<QByteArray> folder =
            commandArgument(object.value(QStringLiteral("workingDirectory")));
        if (!folder)
            return d.fail(prefix, QStringLiteral("workingDirectory"),
                          "is neither a string nor {\"base64\": string}");
        out->workingDirectory = *folder;
    }
    QJsonArray windows;
    if (!d.array(object, QStringLiteral("windows"), prefix, &windows))
        return false;
    // An index loop, so each error path carries the window's position.
    for (qsizetype i = 0; i < windows.size(); ++i) {
        WindowRecord window;
        if (!decodeWindow(d, windows[i], at(prefix + QStringLiteral("windows"), i), &window))
            return false;
        out->windows.push_back(std::move(window));
    }
    return true;
}

bool decodeWorkspace(Decoder& d, const QJsonValue& value, const QString& where, Workspace* out) {
    QJsonObject object;
    if (!d.object(value, where, &object))
        return false;
    const QString prefix = where + QLatin1Char('.');
    QString text;
    if (!d.string(object, QStringLiteral("id"), prefix, &text))
        return false;
    const auto id = uuid(text);
    if (!id)
        return d.fail(prefix, QStringLiteral("id"), "is not a UUID");
    out->id = *id;
    if (!d.string(object, QStringLiteral("name"), prefix, &out->name))
        return false;
    if (!d.string(object, QStringLiteral("createdAt"), prefix, &text))
        return false;
    const auto createdAt = date(text);
    if (!createdAt)
        return d.fail(prefix, QStringLiteral("createdAt"),
                      "is not a date of the form yyyy-MM-ddTHH:mm:ssZ");
    out->createdAt = *createdAt;
    if (!d.string(object, QStringLiteral("displaySignature"), prefix, &out->displaySignature))
        return false;
    QJsonArray apps;
    if (!d.array(object, QStringLiteral("apps"), prefix, &apps))
        return false;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        AppRecord app;
        if (!decodeApp(d, apps[i], at(prefix + QStringLiteral("apps"), i), &app))
            return false;
        out->apps.push_back(std::move(app));
    }
    return true;
}

QJsonObject encodeWindow(const WindowRecord& window) {
    // title, frame and isMinimized are always written, matching the keys decodeWindow requires.
    QJsonObject object{{QStringLiteral("title"), window.title},
                       {QStringLiteral("frame"), frameToJson(window.frame)},
                       {QStringLiteral("isMinimized"), window.isMinimized}};
    if (window.documentURL)
        object.insert(QStringLiteral("documentURL"),
                      QString::fromUtf8(window.documentURL->toEncoded()));
    return object;
}

QJsonObject encodeApp(const AppRecord& app) {
    QJsonArray windows;
    for (const WindowRecord& window : app.windows)
        windows.append(encodeWindow(window));
    // bundleID and windows are the required keys; the optional ones follow only when set, so
    // absent optionals round-trip as absent.
    QJsonObject object{{QStringLiteral("bundleID"), app.bundleID},
                       {QStringLiteral("windows"), windows}};
    if (app.appPath)
        object.insert(QStringLiteral("appPath"), *app.appPath);
    if (app.arguments)
        object.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(*app.arguments));
    if (app.commandLine) {
        QJsonArray line;
        for (const QByteArray& argument : *app.commandLine)
            line.append(commandArgumentJson(argument));
        object.insert(QStringLiteral("commandLine"), line);
    }
    if (app.workingDirectory)
        object.insert(QStringLiteral("workingDirectory"),
                      commandArgumentJson(*app.workingDirectory));
    return object;
}

QJsonObject encodeWorkspace(const Workspace& workspace) {
    QJsonArray apps;
    for (const AppRecord& app : workspace.apps)
        apps.append(encodeApp(app));
    // Upper-case, brace-free UUID text matches the pattern uuid() checks on decode.
    return {{QStringLiteral("id"), workspace.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("name"), workspace.name},
            {QStringLiteral("createdAt"), workspace.createdAt.toUTC().toString(dateFormat)},
            {QStringLiteral("displaySignature"), workspace.displaySignature},
            {QStringLiteral("apps"), apps}};
}

} // namespace

QJsonObject WorkspacesCoding::encode(const WorkspacesConfiguration& configuration) {
    QJsonArray workspaces;
    for (const Workspace& workspace : configuration.workspaces)
        workspaces.append(encodeWorkspace(workspace));
    // version is written as a JSON number, which decode reads back through integer().
    return {{QStringLiteral("version"), qint64(configuration.version)},
            {QStringLiteral("workspaces"), workspaces}};
}

std::optional<WorkspacesConfiguration> WorkspacesCoding::decode(const QJsonObject& root,
                                                                QString* error) {
    Decoder d;
    WorkspacesConfiguration configuration;
    // Copies the Decoder's first error out when the caller asked for it, and yields none.
    auto failed = [&]() -> std::optional<WorkspacesConfiguration> {
        if (error)
            *error = d.error;
        return std::nullopt;
    };
    // Root keys use an empty path, giving messages like "version" is missing.
    if (!d.required(root, QStringLiteral("version"), {}))
        return failed();
    const auto version = integer(root.value(QStringLiteral("version")));
    if (!version) {
        // integer() records no error itself, so the message is set here.
        d.fail({}, QStringLiteral("version"), "is not an integer");
        return failed();
    }
    configuration.version = *version;
    QJsonArray workspaces;
    if (!d.array(root, QStringLiteral("workspaces"), {}, &workspaces))
        return failed();
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        Workspace workspace;
        if (!decodeWorkspace(d, workspaces[i], at(QStringLiteral("workspaces"), i), &workspace))
            return failed();
        configuration.workspaces.push_back(std::move(workspace));
    }
    // Reached only when every workspace decoded; a failure anywhere returns none, never a partial
    // configuration.
    return configuration;
}

} // namespace vellaro
