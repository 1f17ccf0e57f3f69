#include "platform/systemactions/ScreenshotNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vellaro {

QString ScreenshotNames::reserve(const QString& folder, const QDateTime& time) {
    // The C locale keeps the digits ASCII whatever the user's language.
    const QString stamp =
        QLocale::c().toString(time.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    const QString base = QDir(folder).filePath(QStringLiteral("Screenshot ") + stamp);
    for (int n = 1;; ++n) {
        const QString path =
            n == 1 ? base + QStringLiteral(".png") : QStringLiteral("%1 (%2).png").arg(base).arg(n);
        if (isReserved(path))
            continue;
        // Looked at without the lock: the folder may stop answering, and a
        // capture ending on the main thread must not wait for it in release().
        const QFileInfo file(path);
        if (file.exists() || file.isSymLink())
            continue;
        const std::lock_guard lock(mutex_);
        if (!reserved_.contains(path)) {
            reserved_.insert(path);
            return path;
        }
    }
}

bool ScreenshotNames::isReserved(const QString& path) {
    const std::lock_guard lock(mutex_);
    return reserved_.contains(path);
}

} // namespace vellaro
