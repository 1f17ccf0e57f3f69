#include "model/SettingsFileMerge.h"

#include "core/KeyedListMerge.h"
#include "model/VellaroSettings.h"

#include <QJsonArray>
#include <QJsonValue>

namespace vellaro {

namespace {

// The items of an array of nothing but strings, or nothing but objects with
// a string "id" (the user presets); none for any other value.
std::optional<std::vector<QJsonValue>> keyedItems(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<QJsonValue> items;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString() && !item.toObject().value(QLatin1String("id")).isString())
            return std::nullopt;
        items.push_back(item);
    }
    return items;
}

QString keyOf(const QJsonValue& item) {
    return item.isString() ? item.toString()
                           : item.toObject().value(QLatin1String("id")).toString();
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

QJsonValue mergedSettingsValue(const QString& key, const QJsonValue& lastSynced,
                               const QJsonValue& ours, const QJsonValue& onDisk) {
    // Collections of entries; a list such as the custom sections is one
    // arrangement, and a mix of two would be neither copy's.
    static const QStringList entryLists = {
        QStringLiteral("hiddenActions"), QStringLiteral("actionOrder"),
        QStringLiteral("clipboardExcluded"), QStringLiteral("userPresets")};
    // Nobody else changed it, or the file holds this copy's already: this
    // copy's, as it is (duplicates and all).
    if (!entryLists.contains(key) || onDisk == lastSynced || onDisk == ours)
        return ours;
    const auto mine = keyedItems(ours);
    const auto saved = keyedItems(onDisk);
    // A key missing when this copy last synced held nothing yet.
    const auto before =
        lastSynced.isUndefined() ? std::vector<QJsonValue>() : keyedItems(lastSynced);
    if (!mine || !saved || !before)
        return ours;
    QJsonArray merged;
    for (const QJsonValue& item : mergeKeyedLists(*before, *mine, *saved, keyOf))
        merged.append(item);
    return merged;
}

QJsonObject withChangesOver(const QJsonObject& onDisk, const QStringList& keys,
                            const QJsonObject& lastSynced, const QJsonObject& ours) {
    QJsonObject merged = onDisk;
    for (const QString& key : keys) {
        if (ours.contains(key))
            merged.insert(key, mergedSettingsValue(key, lastSynced.value(key), ours.value(key),
                                                   onDisk.value(key)));
        else
            merged.remove(key);
    }
    return merged;
}

QStringList changedKeys(const QJsonObject& lastSynced, const QJsonObject& ours) {
    QStringList keys;
    for (auto it = ours.begin(); it != ours.end(); ++it) {
        if (lastSynced.value(it.key()) != it.value())
            keys << it.key();
    }
    for (auto it = lastSynced.begin(); it != lastSynced.end(); ++it) {
        if (!ours.contains(it.key()))
            keys << it.key();
    }
    return keys;
}

} // namespace vellaro
