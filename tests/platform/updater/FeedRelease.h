#pragma once

#include "platform/updater/InstallLocation.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <QUrl>

namespace vellaro::test {

struct FeedRelease {
    QString build = "101";
    QString display = "1.1";
    QString path = "/vellaro-1.1.tar.xz";
    qint64 length = -1;     // the package's size unless set
    QByteArray signature;   // base64; the package's own unless set
    bool unsigned_ = false; // no signature attribute at all
    QString type = InstallLocation::versionFolderType;
    QString os = "linux";
    QString arch = QSysInfo::buildCpuArchitecture();
    QString channel; // none: for every copy
    QUrl url;        // the server's path unless set
};

} // namespace vellaro::test
