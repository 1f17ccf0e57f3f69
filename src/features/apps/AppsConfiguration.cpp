/*
 * Decodes and encodes the content of apps.json. fromJson checks version, then pinned, then each
 * pin, and stops at the first problem, which it reports through the optional error string. toJson
 * writes the same keys back.
 */
#include "features/apps/AppsConfiguration.h"

#include "model/JsonValues.h"

#include <QJsonArray>

namespace vellaro {

namespace {

// Sets the message only when the caller gave somewhere to put it, and always yields an empty
// result.
std::optional<AppsConfiguration> fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<AppsConfiguration> AppsConfiguration::fromJson(const QJsonObject& object,
                                                             QString* error) {
    if (!object.contains(QLatin1String("version")))
        return fail(error, QStringLiteral("the key \"version\" is missing"));
    // Whether a value counts as an integer is left to json::toInt64. A missing key was already
    // reported separately, so the two errors stay distinct.
    const std::optional<std::int64_t> version =
        json::toInt64(object.value(QLatin1String("version")));
    if (!version)
        return fail(error, QStringLiteral("\"version\" is not an integer"));
    if (!object.contains(QLatin1String("pinned")))
        return fail(error, QStringLiteral("the key \"pinned\" is missing"));
    const QJsonValue pinned = object.value(QLatin1String("pinned"));
    if (!pinned.isArray())
        return fail(error, QStringLiteral("\"pinned\" is not an array"));

    AppsConfiguration configuration;
    configuration.version = *version;
    const QJsonArray pins = pinned.toArray();
    // One bad pin rejects the whole object, not just that pin. The error names its index, for
    // example "pinned[2] is not an object".
    for (qsizetype i = 0; i < pins.size(); ++i) {
        if (!pins[i].isObject())
            return fail(error, QStringLiteral("pinned[%1] is not an object").arg(i));
        const QJsonObject pin = pins[i].toObject();
        QString fields[3];
        // Each pin needs all three keys as strings. The message names the first key that fails in
        // this order; a pin missing only path gives "pinned[0].path is missing or not a string".
        const char* keys[3] = {"bundleID", "name", "path"};
        for (int k = 0; k < 3; ++k) {
            const std::optional<QString> value = json::toString(pin.value(QLatin1String(keys[k])));
            if (!value)
                return fail(error, QStringLiteral("pinned[%1].%2 is missing or not a string")
                                       .arg(i)
                                       .arg(QLatin1String(keys[k])));
            fields[k] = *value;
        }
        configuration.pinned.push_back({fields[0], fields[1], fields[2]});
    }
    return configuration;
}

QJsonObject AppsConfiguration::toJson() const {
    QJsonArray pins;
    for (const PinnedApp& pin : pinned)
        pins.append(QJsonObject{{QStringLiteral("bundleID"), pin.bundleID},
                                {QStringLiteral("name"), pin.name},
                                {QStringLiteral("path"), pin.path}});
    // The cast selects QJsonValue's qint64 constructor, since std::int64_t need not be the same
    // type as qint64.
    return QJsonObject{{QStringLiteral("pinned"), pins},
                       {QStringLiteral("version"), static_cast<qint64>(version)}};
}

} // namespace vellaro
