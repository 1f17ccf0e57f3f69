/*
 * Registers, unregisters and reports the program's XDG autostart entry. status reads the entry
 * that wins: our own file in the user's folder first, then each system folder in order. An entry
 * counts as on unless it says Hidden=true or X-GNOME-Autostart-enabled=false. registerItem writes
 * a fresh entry for the quoted launcher path, and unregisterItem either masks an entry with
 * Hidden=true or removes our own regular file. Entries are read and written through OwnedFile,
 * bounded by maxEntrySize, and every failure is logged under vellaro.login.
 */
#include "platform/session/LoginItem.h"

#include "platform/keptfiles/OwnedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(loginLog, "vellaro.login")

// Desktop entries are small; anything larger is not one of ours to trust.
constexpr qint64 maxEntrySize = 1 << 20;

QString autostartFile(const QString& configFolder) {
    return configFolder + QStringLiteral("/autostart/") + QLatin1String(LoginItem::fileName);
}

// The value of `key` in the [Desktop Entry] group; empty when absent.
QString desktopEntryValue(const QByteArray& text, QLatin1String key) {
    // A header line switches groups, so keys in other groups are ignored; both sides of '=' are
    // trimmed and the first match wins, so "  Hidden = true " inside [Desktop Entry] gives "true".
    bool inMainGroup = false;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        if (QStringView(line).left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// `text` with "Hidden=true" in its [Desktop Entry] group, every other line
// as it was; none without that group.
std::optional<QByteArray> withHidden(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    qsizetype header = -1;
    // The scan stops at the first header after [Desktop Entry], so only that group's lines are
    // searched or changed.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (header >= 0)
                break;
            if (line == "[Desktop Entry]")
                header = i;
        } else if (header >= 0 && line.startsWith("Hidden") &&
                   line.sliced(6).trimmed().startsWith('=')) {
            // Only a key named exactly Hidden gets here: sliced(6) drops those six letters and the
            // rest must start with '=', so a line such as HiddenX=1 is left alone.
            lines[i] = "Hidden=true";
            return lines.join('\n');
        }
    }
    if (header < 0)
        return std::nullopt;
    // Inserting right after the header keeps the new line inside the group even when other groups
    // follow it.
    lines.insert(header + 1, "Hidden=true");
    return lines.join('\n');
}

QByteArray entryText(const QString& exec, bool hidden) {
    QByteArray text = "[Desktop Entry]\nType=Application\nName=Vellaro\n";
    text += "Exec=" + exec.toUtf8() + '\n';
    text += hidden ? "Hidden=true\n" : "X-GNOME-Autostart-enabled=true\n";
    return text;
}

} // namespace

LoginItem::Folders LoginItem::Folders::fromEnvironment() {
    Folders folders;
    folders.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME falls back to ~/.config; relative entries of
    // XDG_CONFIG_DIRS are dropped, and /etc/xdg is used when none remain.
    if (!QDir::isAbsolutePath(folders.configHome))
        folders.configHome = QDir::homePath() + QStringLiteral("/.config");
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        if (QDir::isAbsolutePath(dir))
            folders.configDirs.append(dir);
    if (folders.configDirs.isEmpty())
        folders.configDirs.append(QStringLiteral("/etc/xdg"));
    return folders;
}

LoginItem::LoginItem(QString launcher, Folders folders)
    : launcher_(std::move(launcher)), folders_(std::move(folders)) {}

QString LoginItem::entryPath() const {
    return autostartFile(folders_.configHome);
}

QString LoginItem::winningEntry() const {
    if (OwnedFile::exists(entryPath()))
        return entryPath();
    for (const QString& dir : folders_.configDirs)
        if (const QString path = autostartFile(dir); QFileInfo::exists(path))
            return path;
    return {};
}

LoginItem::Status LoginItem::status() const {
    const QString path = winningEntry();
    if (path.isEmpty())
        return Status::notRegistered;
    const OwnedFile::ReadResult entry = OwnedFile::read(path, maxEntrySize);
    if (entry.status != OwnedFile::ReadStatus::ok) {
        // Never waited on: a pipe or a device here would hold the console.
        qCWarning(loginLog, "Cannot read %s: %s", qPrintable(path), qPrintable(entry.error));
        return Status::notRegistered;
    }
    // Any other values count as enabled, for example an entry with Hidden=false and no
    // X-GNOME-Autostart-enabled key.
    if (desktopEntryValue(entry.data, QLatin1String("Hidden")) == QLatin1String("true") ||
        desktopEntryValue(entry.data, QLatin1String("X-GNOME-Autostart-enabled")) ==
            QLatin1String("false"))
        return Status::notRegistered;
    return Status::enabled;
}

QString LoginItem::execValue(const QString& path) {
    // A '%' would be read as a field code, so the path is refused rather than escaped.
    if (path.isEmpty() || path.contains(QLatin1Char('%')))
        return {};
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return {};
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The quoted argument is then stored as a string value, whose own escape
    // turns each backslash into two.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

bool LoginItem::writeEntry(const QByteArray& text) {
    const QString path = entryPath();
    QString error;
    if (!OwnedFile::write(path, text, maxEntrySize, &error)) {
        qCWarning(loginLog, "Cannot write %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

bool LoginItem::registerItem() {
    // With no launcher there is nothing stable to start, so no entry is written.
    if (launcher_.isEmpty()) {
        qCWarning(loginLog, "Not starting at login: this copy runs from a folder its AppImage "
                            "removes when it quits, and the AppImage file is not known");
        return false;
    }
    const QString exec = execValue(launcher_);
    if (exec.isEmpty()) {
        qCWarning(loginLog, "Not starting at login: no desktop can run the path %s",
                  qPrintable(launcher_));
        return false;
    }
    return writeEntry(entryText(exec, false));
}

bool LoginItem::unregisterItem() {
    const QByteArray path = QFile::encodeName(entryPath());
    struct stat info {};
    // lstat looks at the entry path itself, so a link is seen as a link and not as the file it
    // names.
    const bool found = ::lstat(path.constData(), &info) == 0;
    // A link is the person's: it stays, and what it names is masked.
    if (found && S_ISLNK(info.st_mode))
        return hideLinkedEntry();
    const QString exec = execValue(launcher_);
    // When the launcher cannot be quoted, the masking entry still gets an Exec line, with the
    // plain word vellaro.
    const QByteArray hidden = entryText(exec.isEmpty() ? QStringLiteral("vellaro") : exec, true);
    for (const QString& dir : folders_.configDirs) {
        // A system entry starts us unless our own file masks it.
        if (QFileInfo::exists(autostartFile(dir)))
            return writeEntry(hidden);
    }
    // No file of ours and no system entry: the item is already off.
    if (!found)
        return true;
    // Anything but a regular file, such as a folder or a pipe, is left in place and reported as a
    // failure.
    if (!S_ISREG(info.st_mode)) {
        qCWarning(loginLog, "Cannot remove %s: it is not a regular file", path.constData());
        return false;
    }
    if (::unlink(path.constData()) != 0) {
        qCWarning(loginLog, "Cannot remove %s: %s", path.constData(), std::strerror(errno));
        return false;
    }
    return true;
}

bool LoginItem::hideLinkedEntry() {
    const QString path = entryPath();
    const OwnedFile::ReadResult entry = OwnedFile::read(path, maxEntrySize);
    const std::optional<QByteArray> hidden =
        entry.status == OwnedFile::ReadStatus::ok ? withHidden(entry.data) : std::nullopt;
    if (!hidden) {
        qCWarning(loginLog, "Cannot turn off %s: %s", qPrintable(path),
                  entry.status == OwnedFile::ReadStatus::ok ? "it has no [Desktop Entry] group"
                                                            : qPrintable(entry.error));
        return false;
    }
    // When the group already says Hidden=true, the text comes back unchanged and nothing is
    // written; otherwise the masked text is written to the entry path.
    return *hidden == entry.data || writeEntry(*hidden);
}

} // namespace vellaro
