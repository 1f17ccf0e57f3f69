#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <mutex>

namespace vellaro {

// Hands out screenshot file paths, "Screenshot 2024-05-01 at 14.03.22.png",
// that no file and no capture still running holds: a second capture in the
// same second gets " (2)", then " (3)"... Any thread: a name is found on a
// worker, as the folder may sit on a mount that stopped answering, and the
// lock is never held while the folder is looked at.
class ScreenshotNames {
public:
    // A free path in `folder` for a capture taken at `time` (local time).
    QString reserve(const QString& folder, const QDateTime& time);
    // The capture for `path` ended; its file, if any, now holds the name.
    void release(const QString& path) {
        const std::lock_guard lock(mutex_);
        reserved_.remove(path);
    }

private:
    bool isReserved(const QString& path);

    std::mutex mutex_;
    QSet<QString> reserved_;
};

} // namespace vellaro
