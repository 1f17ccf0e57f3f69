#pragma once

#include "platform/apps/DesktopEntry.h"
#include "platform/apps/LaunchOutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace vellaro {

// Starts an application from its desktop entry. Main thread; nothing waits
// for the program, its folder or its files: `done` hears later, on the main
// thread and once, that it started, could not, or is not answering (a
// program or folder on a mount that stopped answering), and never once
// `context` is gone. A launch refused before it begins (a malformed entry)
// is told before the call returns.
class AppLauncher {
public:
    using Done = std::function<void(const LaunchOutcome&)>;

    virtual ~AppLauncher() = default;

    virtual void launch(const DesktopEntry& entry, QObject* context, Done done) = 0;

    // Starts the program with these documents (files or URLs), also when it
    // runs already. Unless `activates`, asks that its window not take the
    // focus, where the program's toolkit listens. A launcher that cannot pass
    // documents refuses them.
    virtual void open(const DesktopEntry& entry, const QList<QUrl>& documents, bool /*activates*/,
                      QObject* context, Done done) {
        if (documents.isEmpty())
            return launch(entry, context, std::move(done));
        done(LaunchOutcome::failure(QStringLiteral("this launcher cannot open documents")));
    }

    // Runs `program` with exactly this argument vector (argv[0] first, bytes
    // as recorded), in `workingDirectory` (the home folder when it is empty or
    // cannot be entered), asking that its window not take the focus. A
    // launcher that cannot refuses.
    virtual void runCommand(const QString& /*program*/, const QList<QByteArray>& /*argv*/,
                            const QByteArray& /*workingDirectory*/, QObject* /*context*/,
                            Done done) {
        done(LaunchOutcome::failure(QStringLiteral("this launcher cannot run command lines")));
    }
};

} // namespace vellaro
