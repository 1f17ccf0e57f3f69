/*
 * Keeps the user's defaults in memory as IniText values and saves them to defaults.ini through a
 * KeptSaver. Each change stamps its key in unsaved_ with a rising counter. A save runs a closure
 * holding copies of the values, the changed keys and the latest stamp. It rereads the file, lays
 * other runs' kept changes and then its own changed keys over it, and writes. After a successful
 * write takeIn adopts the written values but keeps keys changed since the stamp.
 */
#include "platform/keptfiles/Defaults.h"

#include "platform/keptfiles/IniText.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/UserFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "vellaro.persistence")

// `keys` as `from` holds them (or not at all) laid over `into`.
void layOver(IniText::Values& into, const IniText::Values& from, const QList<QString>& keys) {
    // For each key, into's entry is replaced by from's, with a text chosen before a kept one; a
    // key absent from `from` ends up absent from `into`.
    for (const QString& key : keys) {
        into.texts.remove(key);
        into.kept.remove(key);
        if (from.texts.contains(key))
            into.texts.insert(key, from.texts.value(key));
        else if (from.kept.contains(key))
            into.kept.insert(key, from.kept.value(key));
    }
}

// Changes kept beside the file at quit: the keys set, as INI text, and the
// keys removed.
QByteArray encodeChanges(const IniText::Values& values, const QList<QString>& keys) {
    IniText::Values set;
    QJsonArray removed;
    layOver(set, values, keys);
    // A changed key that layOver left in neither map was removed. For example, keys {a, b} with
    // only a still held give "set" holding a and "removed" as [b].
    for (const QString& key : keys) {
        if (!set.texts.contains(key) && !set.kept.contains(key))
            removed.append(key);
    }
    const bool any = !set.texts.isEmpty() || !set.kept.isEmpty();
    // With nothing set the text is empty, as it is when encoding gives nothing.
    const QByteArray text =
        any ? IniText::encode(set, nullptr).value_or(QByteArray()) : QByteArray();
    return QJsonDocument(QJsonObject{{QStringLiteral("set"), QString::fromUtf8(text)},
                                     {QStringLiteral("removed"), removed}})
        .toJson(QJsonDocument::Compact);
}

// Lays changes another run kept beside the file over `into`; unreadable ones are left out.
void layOverChanges(IniText::Values& into, const QByteArray& changes) {
    // Bad JSON gives an empty object, which yields no keys and changes nothing.
    const QJsonObject object = QJsonDocument::fromJson(changes).object();
    const QByteArray text = object.value(QStringLiteral("set")).toString().toUtf8();
    IniText::Values set;
    if (!text.isEmpty()) {
        std::optional<IniText::Values> decoded = IniText::decode(text, nullptr);
        // Set text that cannot be decoded drops the whole record, removals included.
        if (!decoded)
            return;
        set = std::move(*decoded);
    }
    // Keys set and keys removed go through layOver together, and the removed ones, absent from
    // `set`, are deleted from `into`.
    QList<QString> keys = set.texts.keys() + set.kept.keys();
    for (const QJsonValue& key : object.value(QStringLiteral("removed")).toArray())
        keys << key.toString();
    layOver(into, set, keys);
}

// The file as it is now, or none when missing; a file found unusable is
// refused (due to be set aside) with the reason logged.
std::optional<IniText::Values> readFile(KeptFile& file) {
    const OwnedFile::ReadResult read = file.read();
    // A missing file is an empty set of values, not a failure.
    if (read.status == OwnedFile::ReadStatus::missing)
        return IniText::Values{};
    QString error = read.error;
    std::optional<IniText::Values> found;
    if (read.status == OwnedFile::ReadStatus::ok)
        found = IniText::decode(read.data, &error);
    if (!found) {
        // Still the user's flags: kept for them rather than overwritten.
        qCWarning(lcDefaults).noquote()
            << "defaults.ini cannot be used (" + error +
                   "); the values in use here stay; it will be moved aside before the next save";
        // Marks the file so the next write sets it aside, and snapshot stops reading it.
        file.refuseFoundFile();
    }
    return found;
}

} // namespace

Defaults::Defaults(QString filePath, Scheduler* scheduler) {
    // The file is read before the saver takes it over, so values_ holds its contents before any
    // hook can run.
    KeptFile file(std::move(filePath), maximumSize);
    load(file);
    // Both hooks capture this, so the destructor finishes saving before the members go.
    saver_ = std::make_unique<KeptSaver>(
        std::move(file), scheduler,
        KeptSaver::Hooks{[this] { return snapshot(); }, [this] { return leftOver(); }});
}

Defaults::~Defaults() {
    finishSaving();
}

QString Defaults::standardFilePath() {
    const QString folder = configFolder();
    // Empty when there is no config folder; load then reads nothing.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/defaults.ini");
}

void Defaults::load(KeptFile& file) {
    if (file.path().isEmpty())
        return;
    // A refused file leaves values_ as it was, which is empty at construction.
    if (std::optional<IniText::Values> found = readFile(file))
        values_ = std::move(*found);
}

bool Defaults::finishSaving() {
    return saver_->finish();
}

void Defaults::changed(const QString& key) {
    // The pre-increment starts stamps at 1, and a key changed twice keeps only its latest stamp.
    unsaved_.insert(key, ++changes_);
    saver_->changed();
}

KeptSaver::Save Defaults::snapshot() {
    // The copies are taken now, so later changes do not alter this save, and their stamps exceed
    // mark.
    return [this, ours = values_, keys = unsaved_.keys(),
            mark = changes_](KeptFile& file, const QList<QByteArray>& pending) {
        // A file refused now, or earlier, is set aside by the write, and
        // this copy's values take its place.
        std::optional<IniText::Values> merged;
        // A refused file is not read again, so this copy's values stand in for it.
        if (!file.hasRefusedFile())
            merged = readFile(file);
        if (!merged)
            merged = ours;
        for (const QByteArray& changes : pending)
            layOverChanges(*merged, changes);
        // This copy's changed keys go on last, so they win over the file and over other runs'
        // changes.
        layOver(*merged, ours, keys);
        QString error;
        const std::optional<QByteArray> text = IniText::encode(*merged, &error);
        if (!text || !file.write(*text, &error)) {
            qCCritical(lcDefaults).noquote() << "Failed to save defaults.ini:" << error;
            return KeptSaver::Outcome{};
        }
        // takeIn gets exactly what was written, with the stamp of this snapshot.
        return KeptSaver::Outcome{true, [this, saved = *merged, mark] { takeIn(saved, mark); }};
    };
}

QByteArray Defaults::leftOver() const {
    return encodeChanges(values_, unsaved_.keys());
}

void Defaults::takeIn(IniText::Values saved, std::uint64_t mark) {
    QList<QString> since;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        // Stamps above mark were changed after the snapshot. For example, mark 5 with a at 3 and b
        // at 7 drops a from unsaved_ and keeps b.
        if (it.value() > mark) {
            since << it.key();
            ++it;
        } else {
            it = unsaved_.erase(it);
        }
    }
    // Those keys keep their current values over what was written.
    layOver(saved, values_, since);
    values_ = std::move(saved);
}

bool Defaults::contains(const QString& key) const {
    // Only texts entries count; kept entries are neither reported here nor returned by value.
    return values_.texts.contains(key);
}

QVariant Defaults::value(const QString& key) const {
    return values_.texts.value(key);
}

bool Defaults::boolValue(const QString& key) const {
    const QVariant stored = value(key);
    // INI files hand Booleans back as text.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") ||
               text == QLatin1String("1");
    }
    // Other stored types go through QVariant's own conversion, and a missing key gives false.
    return stored.canConvert<bool>() && stored.toBool();
}

bool Defaults::setValue(const QString& key, const QVariant& value) {
    // Held, it would fail every later save too.
    QString error;
    // Encoding the single pair first refuses any value IniText cannot write.
    if (!IniText::encode({{{key, value}}, {}}, &error)) {
        qCWarning(lcDefaults).noquote() << "Not kept in defaults.ini:" << error;
        return false;
    }
    // A text value replaces any kept entry of the same key.
    values_.kept.remove(key);
    values_.texts.insert(key, value);
    changed(key);
    return true;
}

bool Defaults::remove(const QString& key) {
    // Removing an absent key succeeds without marking a change.
    const bool held = values_.texts.remove(key) + values_.kept.remove(key) > 0;
    if (!held)
        return true;
    changed(key);
    return true;
}

} // namespace vellaro
