#pragma once

#include <QByteArrayView>
#include <QString>

namespace vellaro {

// The AppImage runtime mounts the image inside the file it runs from with
// FUSE at $APPDIR, and names that file in $APPIMAGE. Both variables are
// handed on to every program it starts, so they prove nothing by themselves:
// this tells whether a mount table (the text of /proc/self/mountinfo) holds
// that FUSE mount of that very file.
class AppImageMount {
public:
    static bool mounts(QByteArrayView mountInfo, const QString& appDir, const QString& appImage);
    // Whether anything at all is mounted at `folder`.
    static bool isMountPoint(QByteArrayView mountInfo, const QString& folder);
};

} // namespace vellaro
