/*
 * Works out, from the files at a recorded program's path, how a restore should start it, and which
 * recorded documents still exist as local files that are not folders. lookAtRecordedPaths filters
 * the documents first, then either keeps the recorded command line or gets a DesktopEntry through
 * entryAtPath, which reads a .desktop file or wraps a bare executable in a built entry.
 */
#include "features/workspaces/RestoreAppEntry.h"

#include "platform/apps/AppCatalog.h"

#include <QFileInfo>

namespace vellaro {

namespace {

// One quoted argument of an Exec line.
QString quotedExec(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        // Escapes the characters special inside a double-quoted Exec argument and doubles each
        // percent sign so no field code is expanded: 50%$ becomes "50%%\$" with its quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

std::optional<DesktopEntry> entryAtPath(const AppRecord& app, const QFileInfo& file,
                                        const AppCatalog& catalog) {
    if (!file.isFile())
        return std::nullopt;
    if (file.suffix() == QLatin1String("desktop"))
        return catalog.readFile(file.absoluteFilePath());
    if (!file.isExecutable())
        return std::nullopt;
    // A bare executable gets an entry under the recorded identifier whose Exec is its quoted path
    // followed by the recorded arguments, each quoted.
    DesktopEntry entry;
    entry.id = app.bundleID;
    entry.type = QStringLiteral("Application");
    entry.name = file.fileName();
    entry.exec = quotedExec(file.absoluteFilePath());
    for (const QString& argument : app.arguments.value_or(QStringList()))
        entry.exec += QLatin1Char(' ') + quotedExec(argument);
    return entry;
}

bool isOpenableDocument(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    return file.exists() && !file.isDir();
}

} // namespace

RecordedLaunch lookAtRecordedPaths(const AppRecord& app, const QList<QUrl>& documents,
                                   const AppCatalog& catalog) {
    RecordedLaunch found;
    for (const QUrl& document : documents)
        if (isOpenableDocument(document))
            found.documents.append(document);
    // Without a recorded path, entry stays empty and the run looks the program up by its
    // identifier.
    if (!app.appPath)
        return found;
    const QFileInfo file(*app.appPath);
    // A program recorded by its executable rather than a desktop entry.
    found.runsRecordedCommand = app.commandLine && !app.commandLine->isEmpty() && file.isFile() &&
                                file.isExecutable() && file.suffix() != QLatin1String("desktop");
    if (!found.runsRecordedCommand)
        found.entry = entryAtPath(app, file, catalog);
    return found;
}

} // namespace vellaro
