// A release made with the release tool as docs/RELEASING.md describes it.
#include "UpdaterEndToEnd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace vellaro::test {
namespace {

// Runs CMake in `folder` and stops the test if it does not finish within 30 s or exits non-zero,
// printing CMake's stderr. The asserts return only from this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to end the test as well.
void runCMake(const QStringList& arguments, const QString& folder) {
    QProcess cmake;
    cmake.setWorkingDirectory(folder);
    cmake.start(CMAKE_COMMAND, arguments);
    ASSERT_TRUE(cmake.waitForFinished(30000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
}

// Returns the tool's stdout trimmed, so a trailing newline never reaches the decoded key or the
// enclosure attributes. It uses EXPECT rather than ASSERT because the function returns a value; on
// failure the test goes on with whatever was printed.
QString runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(VELLARO_SIGN_UPDATE, arguments);
    tool.waitForFinished(30000);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

TEST_F(UpdaterEndToEnd, AReleaseMadeAsDocumentedIsAccepted) {
    QTemporaryDir work;
    const QString key = work.filePath("vellaro-update.pem");
    const QString publicKey = runTool({"generate-key", key});
    // The generated key must be readable and writable by its owner alone, with no group or other
    // bits set.
    EXPECT_EQ(QFileInfo(key).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // A second generate-key on the same path must fail rather than replace the key just made.
    QProcess again;
    again.start(VELLARO_SIGN_UPDATE, {"generate-key", key});
    again.waitForFinished(30000);
    EXPECT_NE(again.exitCode(), 0) << "never overwrites a key";

    // The two manifests the update-package target writes.
    const auto writeFile = [&](const QString& name, const QByteArray& content) {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Both manifests are for build 101; one names the version-folder type and the other the
    // AppImage type.
    writeFile("vellaro-update.json", TestArchive::manifest("101", "version-folder"));
    writeFile("vellaro-update-appimage.json", TestArchive::manifest("101", "appimage"));
    QFile manifest(work.filePath("vellaro-update.json"));
    QFile appImageManifest(work.filePath("vellaro-update-appimage.json"));

    // The version folder, packed the way the update-package target packs it.
    ASSERT_TRUE(QDir(work.path()).mkpath("version/bin"));
    QFile program(work.filePath("version/bin/vellaro"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The program is made executable before packing so the archive carries the mode bit the
    // install needs.
    program.write(TestArchive::program("1.1"));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    program.close();
    // The manifest is copied into the folder so it sits at the archive's root next to bin.
    ASSERT_TRUE(manifest.copy(work.filePath("version/vellaro-update.json")));
    const QString archivePath = work.filePath("vellaro-1.1.0-linux-x86_64.tar.xz");
    // `cmake -E tar cJf` writes an xz-compressed tar, run inside the version folder so the entries
    // are the relative paths bin and vellaro-update.json.
    ASSERT_NO_FATAL_FAILURE(runCMake(
        {"-E", "tar", "cJf", archivePath, "bin", "vellaro-update.json"}, work.filePath("version")));

    // The AppImage an AppImage tool made, given its manifest by the target's script.
    const QByteArray image = "\x7f"
                             "ELF the runtime, then the image";
    // These bytes start like an ELF file and stand for the runtime and image that the AppImage
    // tool would have written.
    QFile madeByTool(work.filePath("made.AppImage"));
    ASSERT_TRUE(madeByTool.open(QIODevice::WriteOnly));
    madeByTool.write(image);
    madeByTool.close();
    const QString appImagePath = work.filePath("Vellaro-1.1.0-x86_64.AppImage");
    // Runs the script in CMake's -P mode, which takes the made AppImage and the manifest and
    // writes the release AppImage to OUTPUT.
    ASSERT_NO_FATAL_FAILURE(runCMake({"-DAPPIMAGE=" + madeByTool.fileName(),
                                      "-DMANIFEST=" + appImageManifest.fileName(),
                                      "-DOUTPUT=" + appImagePath, "-P", APPEND_UPDATE_MANIFEST},
                                     work.path()));

    // generate-key prints the public key in base64; the updater under test verifies signatures
    // against it.
    host.publicKey = QByteArray::fromBase64(publicKey.toLatin1());
    struct Package {
        const char* name;
        QString path;
        QString type;
        bool appImage;
    };
    for (const Package& packaged :
         {Package{"version folder", archivePath, InstallLocation::versionFolderType, false},
          Package{"AppImage", appImagePath, InstallLocation::appImageType, true}}) {
        SCOPED_TRACE(packaged.name);
        QFile file(packaged.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray package = file.readAll();
        // `sign` prints the enclosure attributes: the signature first and the length last, which
        // must equal the package's size in bytes.
        const QString attributes = runTool({"sign", key, packaged.path});
        ASSERT_TRUE(attributes.startsWith("sparkle:edSignature=\"")) << attributes.toStdString();
        ASSERT_TRUE(attributes.endsWith(QStringLiteral(" length=\"%1\"").arg(package.size())));
        const QByteArray item =
            "<item><title>Vellaro 1.1</title><sparkle:version>101</sparkle:version>"
            "<sparkle:shortVersionString>1.1</sparkle:shortVersionString>"
            "<enclosure url=\"" +
            server->url("/releases/package").toEncoded() + "\" type=\"" + packaged.type.toUtf8() +
            "\" sparkle:os=\"linux\" vellaro:arch=\"" + QSysInfo::buildCpuArchitecture().toUtf8() +
            "\" " + attributes.toUtf8() + "/></item>";
        // Both paths are served again on each pass, so the second package replaces the first at
        // the same URL.
        server->serve("/releases/package", {200, package, {}});
        server->serve("/appcast.xml", {200, feed(item), {}});

        if (packaged.appImage) {
            // Whatever the script adds, it must leave the tool's bytes untouched at the start of
            // the file.
            EXPECT_TRUE(package.startsWith(image)) << "the runtime finds its image unchanged";
        }
        // The version-folder package installs over build 100; the AppImage installs over an
        // AppImage tree.
        installInto(packaged.appImage ? InstallTree::appImage() : InstallTree::versioned("100"),
                    package);
    }
}

} // namespace
} // namespace vellaro::test
