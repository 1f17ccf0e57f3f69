/*
 * Builds small test archives: file, folder and link append entries and return the builder for
 * chaining, and toTarXz writes them, in the order added, as a pax tar compressed with xz. Static
 * helpers produce the texts a package carries: update manifests in three versions, a shell script
 * standing in for the program, and an AppImage image with its manifest and length trailer
 * appended. versionFolder combines these into a standard version-folder layout.
 */
#include "TestArchive.h"

#include <QSysInfo>
#include <archive.h>
#include <archive_entry.h>

namespace vellaro::test {

TestArchive& TestArchive::file(const QString& path, const QByteArray& content, int mode) {
    // Files leave the link target empty and keep the mode as given.
    entries.append({Entry::Kind::file, path, content, {}, mode});
    return *this;
}

TestArchive& TestArchive::folder(const QString& path) {
    // Folders are always stored with mode 0755.
    entries.append({Entry::Kind::folder, path, {}, {}, 0755});
    return *this;
}

TestArchive& TestArchive::link(const QString& path, const QString& target) {
    // Links are always stored with mode 0777 and carry their target instead of content.
    entries.append({Entry::Kind::link, path, {}, target, 0777});
    return *this;
}

QByteArray TestArchive::manifest(const QByteArray& build, const QByteArray& package,
                                 const QByteArray& architecture, const QByteArray& channel,
                                 const QByteArray& product) {
    // The keys appear in alphabetical order; an empty architecture stands for the CPU architecture
    // this build targets.
    return "{\n    \"architecture\": \"" +
           (architecture.isEmpty() ? QSysInfo::buildCpuArchitecture().toUtf8() : architecture) +
           "\",\n    \"build\": \"" + build + "\",\n    \"channel\": \"" + channel +
           "\",\n    \"package\": \"" + package + "\",\n    \"product\": \"" + product +
           "\",\n    \"version\": 3\n}\n";
}

QByteArray TestArchive::secondManifest(const QByteArray& build, const QByteArray& package) {
    return "{\n    \"architecture\": \"" + QSysInfo::buildCpuArchitecture().toUtf8() +
           "\",\n    \"build\": \"" + build + "\",\n    \"package\": \"" + package +
           "\",\n    \"version\": 2\n}\n";
}

QByteArray TestArchive::firstManifest(const QByteArray& build) {
    return "{\n    \"build\": \"" + build + "\",\n    \"version\": 1\n}\n";
}

QByteArray TestArchive::otherArchitecture() {
    // Returns an architecture other than the build's own: arm64, or x86_64 when the build itself
    // is arm64.
    return QSysInfo::buildCpuArchitecture() == u"arm64" ? "x86_64" : "arm64";
}

QByteArray TestArchive::program(const QByteArray& version, const QByteArray& build,
                                const QByteArray& product) {
    // A shell script that echoes the product, the version and the build; for version 1.1 and build
    // 101 its line ends in 1.1 (build 101).
    return "#!/bin/sh\necho '" + product + " " + version + " (build " + build + ")'\n";
}

QByteArray TestArchive::appImage(const QByteArray& image, const QByteArray& build,
                                 const QByteArray& manifestText) {
    const QByteArray text = manifestText.isEmpty() ? manifest(build, "appimage") : manifestText;
    // The trailer after the manifest is the name vellaro-update.json, a space, the manifest length
    // as eight zero-padded digits, and a newline; a 150-byte manifest gives 00000150.
    return image + text + "vellaro-update.json " +
           QByteArray::number(text.size()).rightJustified(8, '0') + '\n';
}

TestArchive TestArchive::versionFolder(const QByteArray& version, const QByteArray& build,
                                       const QByteArray& architecture, const QByteArray& channel) {
    TestArchive archive;
    // share/program is a relative link back to bin/vellaro, and the program is stored executable
    // with mode 0755.
    archive.file("vellaro-update.json", manifest(build, "version-folder", architecture, channel))
        .folder("bin")
        .file("bin/vellaro", program(version, build), 0755)
        .folder("share")
        .file("share/notes.txt", "version " + version + "\n")
        .link("share/program", "../bin/vellaro");
    return archive;
}

QByteArray TestArchive::toTarXz() const {
    archive* writer = archive_write_new();
    archive_write_add_filter_xz(writer);
    archive_write_set_format_pax_restricted(writer);
    // A fixed 4 MiB memory buffer, which is truncated at the end to the bytes actually written.
    QByteArray output(4 * 1024 * 1024, '\0');
    size_t used = 0;
    archive_write_open_memory(writer, output.data(), size_t(output.size()), &used);
    for (const Entry& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.toUtf8().constData());
        archive_entry_set_perm(entry, mode_t(item.mode));
        switch (item.kind) {
        case Entry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // Only files carry a size; folders and links have no data.
            archive_entry_set_size(entry, item.content.size());
            break;
        case Entry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Entry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
            break;
        }
        archive_write_header(writer, entry);
        // Data follows the header only for files, matching the size announced above.
        if (item.kind == Entry::Kind::file)
            archive_write_data(writer, item.content.constData(), size_t(item.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    output.truncate(qsizetype(used));
    return output;
}

} // namespace vellaro::test
