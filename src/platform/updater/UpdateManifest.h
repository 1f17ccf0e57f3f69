#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

namespace vellaro {

// What a package says about itself inside its signed bytes, so that a feed
// can neither offer an older signed package under a newer build, nor another
// processor's, install kind's, channel's or program's package in place of
// ours. Written by the update-package target as
//   {"architecture": "x86_64", "build": "101", "channel": "", "package": "version-folder",
//    "product": "Vellaro", "version": 3}
// (version 2 lacked "channel" and "product", version 1 held "build" alone;
// both are still read). A version folder holds
// it as vellaro-update.json at its root; an AppImage carries it appended
// after the image, followed by the footer line "vellaro-update.json NNNNNNNN\n"
// giving its length in bytes, where the AppImage runtime never reads.
class UpdateManifest {
public:
    static constexpr const char* fileName = "vellaro-update.json";
    // The footer: the name, a space, the length as 8 decimal digits, a newline.
    static constexpr qsizetype footerSize =
        qsizetype(std::char_traits<char>::length(fileName)) + 1 + 8 + 1;
    static constexpr qsizetype maximumSize = 4096;
    static constexpr int currentVersion = 3;
    static constexpr const char* productName = "Vellaro";
    static constexpr const char* appImagePackage = "appimage";
    static constexpr const char* versionFolderPackage = "version-folder";

    int version = 0;
    QString build;
    QString architecture; // version 2 on
    QString package;      // version 2 on: appImagePackage or versionFolderPackage
    QString product;      // version 3 on
    QString channel;      // version 3 on: the feed's channel, empty for every copy

    // What a package must carry to be installed here.
    struct Expected {
        QString build;
        QString architecture;
        QString package;
        QString channel; // the item's, empty when it has none
    };

    enum class Footer { found, missing, unreadable };

    // The manifest held in `bytes`: one JSON object of the keys its version
    // defines, each once, and nothing else (no byte order mark, no trailing
    // text). Nothing, and why in `error`, for anything else.
    static std::optional<UpdateManifest> parse(QByteArrayView bytes, QString* error);
    // Finds the manifest appended to an AppImage from `tail`, the file's last
    // footerSize + maximumSize bytes (all of a shorter file).
    static Footer appended(QByteArrayView tail, QByteArray* manifest);

    // Why this package may not be installed as `expected` says; empty when it may.
    QString mismatch(const Expected& expected) const;

    // The same for an unpacked folder's or an AppImage file's manifest.
    static QString check(const QString& folder, const Expected& expected);
    static QString checkAppImage(const QString& appImage, const Expected& expected);
};

} // namespace vellaro
