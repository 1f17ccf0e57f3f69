#pragma once

#include "platform/keptfiles/IniText.h"
#include "platform/keptfiles/KeptFile.h"

#include <QSet>
#include <QString>
#include <QVariant>

namespace vellaro {

// The few per-user flags kept outside the settings file (for instance
// "vellaroOnboardingCompleted"), in an INI file under the config folder in
// QSettings' form, read and written in memory. Keys are used verbatim; values
// in forms the program does not write are kept as they are, out of sight. Every change reaches the
// file at once: under the file's save lock the file is read again, the keys this copy changed are
// laid over it and the whole is written back, so what another copy sharing the home saved stays
// (and is seen here from then on). A file that cannot be read is kept aside before the first
// change is written, and until then the defaults are in use.
class Defaults {
public:
    static constexpr qint64 maximumSize = 1024 * 1024;

    // An empty path keeps the values in memory only (no usable home).
    explicit Defaults(QString filePath);

    // $XDG_CONFIG_HOME/Vellaro/defaults.ini.
    static QString standardFilePath();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // False when the key is absent or does not read as a Boolean.
    bool boolValue(const QString& key) const;
    // Both keep the change in memory; false when it could not be saved (logged).
    // A value with no INI form here (neither a Boolean nor a text) is refused.
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);

private:
    void load();
    bool save();
    // Takes the file as it is now (at load: as the values in use), with
    // this copy's unsaved changes over it; a file found unusable is refused
    // (due to be set aside) and the values in use stay.
    void mergeFromFile();

    KeptFile file_;
    IniText::Values values_;
    QSet<QString> unsaved_; // keys changed here since the last save
};

} // namespace vellaro
