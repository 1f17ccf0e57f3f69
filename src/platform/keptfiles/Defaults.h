#pragma once

#include "platform/keptfiles/IniText.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/KeptSaver.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace vellaro {

// The few per-user flags kept outside the settings file (for instance
// "vellaroOnboardingCompleted"), in an INI file under the config folder in
// QSettings' form, read and written in memory. Keys are used verbatim; values
// in forms the program does not write are kept as they are, out of sight. Every change is saved
// off the main thread (KeptSaver): under the file's save lock the file is read again, the keys this
// copy changed are laid over it and the whole is written back, so what another copy sharing the
// home saved stays (and is seen here from then on). A file that cannot be read is kept aside before
// the first change is written, and until then the defaults are in use. Main thread.
class Defaults {
public:
    static constexpr qint64 maximumSize = 1024 * 1024;

    // An empty path keeps the values in memory only (no usable home).
    // Without a scheduler, retries use Qt's timers.
    explicit Defaults(QString filePath, Scheduler* scheduler = nullptr);
    // finishSaving().
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // $XDG_CONFIG_HOME/Vellaro/defaults.ini.
    static QString standardFilePath();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // False when the key is absent or does not read as a Boolean.
    bool boolValue(const QString& key) const;
    // Both keep the change in memory and save it soon; a failed save is logged.
    // A value with no INI form here (neither a Boolean nor a text) is refused (false).
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    // At quit: waits at most KeptSaver's bound for the changes to reach the
    // file; true when they did (else they wait beside it for the next save).
    bool finishSaving();

private:
    friend class KeptSaverTestAccess;
    void load(KeptFile& file);
    void changed(const QString& key);
    KeptSaver::Save snapshot();
    QByteArray leftOver() const;
    // What a save wrote, with what changed here since its snapshot `mark` over it.
    void takeIn(IniText::Values saved, std::uint64_t mark);

    IniText::Values values_;
    QHash<QString, std::uint64_t> unsaved_; // keys changed here, by the change that made them
    std::uint64_t changes_ = 0;
    std::unique_ptr<KeptSaver> saver_;
};

} // namespace vellaro
