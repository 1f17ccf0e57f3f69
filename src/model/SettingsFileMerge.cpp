#include "model/SettingsFileMerge.h"

#include "model/VellaroSettings.h"

#include <QJsonArray>
#include <QJsonValue>

namespace vellaro {

namespace {

bool keepsValue(const QJsonValue& original, const QJsonValue& written) {
    if (original.isObject() && written.isObject())
        return keepsEverything(original.toObject(), written.toObject());
    if (original.isArray() && written.isArray()) {
        const QJsonArray before = original.toArray();
        const QJsonArray after = written.toArray();
        if (before.size() != after.size())
            return false;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!keepsValue(before.at(i), after.at(i)))
                return false;
        }
        return true;
    }
    return original == written;
}

} // namespace

QJsonObject unknownSettingsKeys(const QJsonObject& file) {
    QJsonObject unknown;
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (!VellaroSettings::keys().contains(it.key()))
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}

QJsonObject withUnknownKeys(const QJsonObject& encoded, const QJsonObject& unknown) {
    QJsonObject object = unknown;
    for (auto it = encoded.begin(); it != encoded.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

bool keepsEverything(const QJsonObject& original, const QJsonObject& written) {
    for (auto it = original.begin(); it != original.end(); ++it) {
        if (!it.value().isNull() && !keepsValue(it.value(), written.value(it.key())))
            return false;
    }
    return true;
}

} // namespace vellaro
