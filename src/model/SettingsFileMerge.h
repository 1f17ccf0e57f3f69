#pragma once

#include <QJsonObject>
#include <QStringList>

namespace vellaro {

// What a settings file written back keeps of one this version does not fully
// know: its unknown top-level keys, and whether anything else would be lost.

// The file's top-level keys that are not the record's (names compared exactly).
QJsonObject unknownSettingsKeys(const QJsonObject& file);
// The content to write: the record's keys over the kept unknown ones.
QJsonObject withUnknownKeys(const QJsonObject& encoded, const QJsonObject& unknown);
// Writing `written` loses nothing of `original`: every value it holds is there
// unchanged, in objects at any depth and element by element in arrays; keys
// the original lacks or holds as null may be added.
bool keepsEverything(const QJsonObject& original, const QJsonObject& written);
// The value of top-level `key`, which this copy changed, to write over the
// file's `onDisk`: a list of entries (the hidden actions, the clipboard
// exclusions, the action order; the user presets, known by their "id")
// keeps what another copy added, removed or changed since this copy last read
// or wrote the file (`lastSynced`); any other value is this copy's.
QJsonValue mergedSettingsValue(const QString& key, const QJsonValue& lastSynced,
                               const QJsonValue& ours, const QJsonValue& onDisk);
// The file `onDisk` with each of `keys` (changed by a copy that last synced
// at `lastSynced` and holds `ours`) laid over it: merged value by value as
// above, removed where `ours` lacks it. Every other key stays as it is.
QJsonObject withChangesOver(const QJsonObject& onDisk, const QStringList& keys,
                            const QJsonObject& lastSynced, const QJsonObject& ours);
// The top-level keys where `ours` differs from `lastSynced`.
QStringList changedKeys(const QJsonObject& lastSynced, const QJsonObject& ours);

} // namespace vellaro
