/*
 * Keeps a secret in a single file inside a folder restricted to the owner. lookup reads the file
 * through OwnedFile with a 4096-byte cap, and reports a missing file as notFound and an unreadable
 * or empty one as unavailable. add creates the folder with mode 0700 and writes through
 * OwnedFileWriter. If another creator got there first, add returns whatever lookup then finds.
 * Both methods refuse a folder that is a symbolic link.
 */
#include "platform/secrets/FileSecretStore.h"

#include "core/FileDescriptor.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/OwnedFileWriter.h"
#include "platform/secrets/Logging.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace vellaro {

namespace {

constexpr qint64 maximumSecretSize = 4096;

// The folder itself, never what a link at its place names: a link to a
// shared folder would otherwise be made private, or hold our key.
bool isLink(const QString& folder) {
    struct stat info {};
    // lstat reports on the link itself rather than on its target.
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool makePrivateFolder(const QString& folder) {
    if (isLink(folder) || !QDir().mkpath(folder))
        return false;
    // O_NOFOLLOW and O_DIRECTORY make the open fail if the path is a link or not a folder, so
    // fchmod acts only on the folder that was actually opened.
    const FileDescriptor opened(::open(QFile::encodeName(folder).constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return opened.isValid() && ::fchmod(opened.get(), 0700) == 0;
}

} // namespace

FileSecretStore::FileSecretStore(QString folder, QString name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

QString FileSecretStore::filePath() const {
    return folder_ + QLatin1Char('/') + name_;
}

SecretStore::Result FileSecretStore::lookup() {
    if (isLink(folder_)) {
        qCWarning(lcSecrets).noquote() << "Key folder refused: it is a link:" << folder_;
        return {Status::unavailable, {}};
    }
    const OwnedFile::ReadResult file = OwnedFile::read(filePath(), maximumSecretSize);
    if (file.status == OwnedFile::ReadStatus::missing)
        return {Status::notFound, {}};
    // An empty file is treated as unreadable rather than as an empty secret.
    if (file.status == OwnedFile::ReadStatus::unreadable || file.data.isEmpty()) {
        qCWarning(lcSecrets).noquote()
            << "Key file unreadable:" << filePath()
            << (file.data.isEmpty() && file.error.isEmpty() ? QStringLiteral("(empty)")
                                                            : file.error);
        return {Status::unavailable, {}};
    }
    return {Status::found, file.data};
}

SecretStore::Result FileSecretStore::add(const QByteArray& secret) {
    if (folder_.isEmpty() || !makePrivateFolder(folder_)) {
        // errno is saved at once, before the logging calls can change it.
        const int code = errno;
        qCWarning(lcSecrets).noquote()
            << "Cannot prepare the key folder" << folder_ + QStringLiteral(":")
            << (isLink(folder_) ? QStringLiteral("it is a link")
                                : QString::fromLocal8Bit(std::strerror(code)));
        return {Status::unavailable, {}};
    }
    OwnedFileWriter file(filePath(), maximumSecretSize, true);
    // The secret counts as stored only when both the write and the link succeed.
    if (file.write(secret) && file.link())
        return {Status::found, secret};
    // Another creator won: its secret is the one.
    if (file.taken())
        return lookup();
    qCWarning(lcSecrets).noquote() << "Cannot write the key file:" << file.errorString();
    return {Status::unavailable, {}};
}

} // namespace vellaro
