#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vellaro::test {

// A .tar.xz written entry by entry, so tests can build the hostile ones too.
struct TestArchive {
    struct Entry {
        enum class Kind { file, folder, link };
        Kind kind;
        QString path;
        QByteArray content; // file
        QString linkTarget; // link
        int mode = 0644;
    };

    QList<Entry> entries;

    TestArchive& file(const QString& path, const QByteArray& content, int mode = 0644);
    TestArchive& folder(const QString& path);
    TestArchive& link(const QString& path, const QString& target);

    // A version folder whose bin/vellaro is program(version, build), with a
    // manifest naming `build`, `architecture` (this computer's when empty)
    // and `channel`.
    static TestArchive versionFolder(const QByteArray& version, const QByteArray& build = "101",
                                     const QByteArray& architecture = {},
                                     const QByteArray& channel = {});
    // A program answering --version as `product` does.
    static QByteArray program(const QByteArray& version, const QByteArray& build = "101",
                              const QByteArray& product = "Vellaro");
    // The manifest the update-package target writes for a package kind
    // ("version-folder" or "appimage"), for this computer when `architecture`
    // is empty, for every copy when `channel` is.
    static QByteArray manifest(const QByteArray& build,
                               const QByteArray& package = "version-folder",
                               const QByteArray& architecture = {}, const QByteArray& channel = {},
                               const QByteArray& product = "Vellaro");
    // The manifest of packages made before it named the processor and kind.
    static QByteArray firstManifest(const QByteArray& build);
    // The manifest of packages made before it named the program and channel.
    static QByteArray secondManifest(const QByteArray& build,
                                     const QByteArray& package = "version-folder");
    // An AppImage as the update-package target leaves it: the image, then
    // `manifest` (of `build` for this computer when empty), then the footer
    // giving its length.
    static QByteArray appImage(const QByteArray& image, const QByteArray& build = "101",
                               const QByteArray& manifest = {});
    // Another processor than this computer's, as packages name it.
    static QByteArray otherArchitecture();

    QByteArray toTarXz() const;
};

} // namespace vellaro::test
