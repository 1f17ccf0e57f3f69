#include "model/SettingsFileMerge.h"

#include "core/KeyedListMerge.h"
#include "model/VellaroSettings.h"

#include <QJsonArray>
#include <QJsonValue>

namespace vellaro {

namespace {

// The strings of an array of nothing but strings; none for any other value.
std::optional<std::vector<QString>> strings(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<QString> list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.push_back(item.toString());
    }
    return list;
}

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

QJsonValue mergedSettingsValue(const QJsonValue& lastSynced, const QJsonValue& ours,
                               const QJsonValue& onDisk) {
    const auto mine = strings(ours);
    const auto saved = strings(onDisk);
    // A key missing when this copy last synced held nothing yet.
    const auto before = lastSynced.isUndefined() ? std::vector<QString>() : strings(lastSynced);
    if (!mine || !saved || !before)
        return ours;
    QJsonArray merged;
    for (const QString& item :
         mergeKeyedLists(*before, *mine, *saved, [](const QString& text) { return text; }))
        merged.append(item);
    return merged;
}

} // namespace vellaro
