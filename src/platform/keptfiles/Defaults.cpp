#include "platform/keptfiles/Defaults.h"

#include "platform/keptfiles/IniText.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/UserFolders.h"

#include <QLoggingCategory>

namespace vellaro {

namespace {
Q_LOGGING_CATEGORY(lcDefaults, "vellaro.persistence")
} // namespace

Defaults::Defaults(QString filePath) : file_(std::move(filePath), maximumSize) {
    load();
}

QString Defaults::standardFilePath() {
    const QString folder = configFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/defaults.ini");
}

void Defaults::load() {
    if (!file_.path().isEmpty())
        mergeFromFile();
}

void Defaults::mergeFromFile() {
    const OwnedFile::ReadResult file = file_.read();
    if (file.status == OwnedFile::ReadStatus::missing)
        return;
    QString error = file.error;
    std::optional<IniText::Values> found;
    if (file.status == OwnedFile::ReadStatus::ok)
        found = IniText::decode(file.data, &error);
    if (!found) {
        // Still the user's flags: kept for them rather than overwritten.
        qCWarning(lcDefaults).noquote()
            << "defaults.ini cannot be used (" + error +
                   "); the values in use here stay; it will be moved aside before the next save";
        file_.refuseFoundFile();
        return;
    }
    for (const QString& key : std::as_const(unsaved_)) {
        found->texts.remove(key);
        found->kept.remove(key);
        if (values_.texts.contains(key))
            found->texts.insert(key, values_.texts.value(key));
        else if (values_.kept.contains(key))
            found->kept.insert(key, values_.kept.value(key));
    }
    values_ = std::move(*found);
}

bool Defaults::save() {
    if (file_.path().isEmpty())
        return true;
    // Without it (another copy stopped while saving), the merge below still
    // keeps all but what that copy is writing right now.
    const auto lock = file_.lockForSave();
    // A file found unusable now, or earlier, is set aside by the write.
    if (!file_.hasRefusedFile())
        mergeFromFile();
    QString error;
    const std::optional<QByteArray> text = IniText::encode(values_, &error);
    if (text && file_.write(*text, &error)) {
        unsaved_.clear();
        return true;
    }
    qCCritical(lcDefaults).noquote() << "Failed to save defaults.ini:" << error;
    return false;
}

bool Defaults::contains(const QString& key) const {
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
    return stored.canConvert<bool>() && stored.toBool();
}

bool Defaults::setValue(const QString& key, const QVariant& value) {
    // Held, it would fail every later save too.
    QString error;
    if (!IniText::encode({{{key, value}}, {}}, &error)) {
        qCWarning(lcDefaults).noquote() << "Not kept in defaults.ini:" << error;
        return false;
    }
    values_.kept.remove(key);
    values_.texts.insert(key, value);
    unsaved_.insert(key);
    return save();
}

bool Defaults::remove(const QString& key) {
    const bool held = values_.texts.remove(key) + values_.kept.remove(key) > 0;
    if (!held)
        return true;
    unsaved_.insert(key);
    return save();
}

} // namespace vellaro
