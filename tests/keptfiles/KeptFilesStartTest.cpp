// The real program with something other than its file at the path of
// defaults.ini or the clipboard key: it starts, and it quits when asked.
// Leftovers of interrupted saves are gone once it is up; what a person keeps
// beside the files stays.
#include "platform/keptfiles/TemporaryName.h"
#include "support/BadPaths.h"
#include "support/LoggedProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vellaro {
namespace {

// What a writer killed half-way through a save of `path` left.
QString abandonedTemporaryOf(const QString& path) {
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(0);
    ::waitpid(writer, nullptr, 0);
    QString name = QFile::decodeName(TemporaryName::templateFor(path));
    const QString ours = QLatin1Char('.') + QString::number(::getpid()) + QStringLiteral(".XXXXXX");
    return name.replace(ours,
                        QLatin1Char('.') + QString::number(writer) + QStringLiteral(".a1B2c3"));
}

TEST(KeptFilesStart, WhateverIsAtThePathOfDefaultsOrTheKeyTheProgramStartsAndQuits) {
    const QString files[] = {QStringLiteral("Vellaro/defaults.ini"),
                             QStringLiteral("Vellaro/keys/clipboard-history-key")};
    for (const QString& file : files) {
        for (const test::BadPath& bad : test::badPaths()) {
            SCOPED_TRACE(file.toStdString() + " as " + bad.name);
            QTemporaryDir home;
            const QString config = home.filePath(QStringLiteral("config"));
            const QString data = home.filePath(QStringLiteral("data"));
            const QString path = config + QLatin1Char('/') + file;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Vellaro")));
            ASSERT_TRUE(bad.plant(path, home.path(), 1 << 20));
            // A history to open, so the key is looked for at start; and what
            // a save killed half-way left.
            const QString sealed = data + QStringLiteral("/Vellaro/clipboard.sealed");
            const QString leftover = abandonedTemporaryOf(sealed);
            const QStringList personal = {sealed + QStringLiteral(".backup"),
                                          sealed + QStringLiteral(".Zz9Yy8"),
                                          sealed + QStringLiteral(".new-a1B2c3")};
            for (const QString& planted : QStringList{sealed, leftover} + personal) {
                QFile file(planted);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(64, 's'));
            }

            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
            env.insert(QStringLiteral("XDG_DATA_HOME"), data);
            QProcess vellaro;
            QByteArray log;
            ASSERT_TRUE(test::startLogged(vellaro, log, env, QStringLiteral(VELLARO_BINARY),
                                          "Vellaro ready"))
                << log.constData();
            EXPECT_FALSE(QFile::exists(leftover));
            for (const QString& kept : personal)
                EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();

            ::kill(pid_t(vellaro.processId()), SIGTERM);
            const bool ended = vellaro.waitForFinished(20000);
            if (!ended)
                vellaro.kill();
            EXPECT_TRUE(ended) << log.constData();
        }
    }
}

TEST(KeptFilesStart, NothingIsListedThroughALinkAndALinkedFilesLeftoversAreGone) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString data = home.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Vellaro")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Vellaro")));
    // The key folder a link to a shared folder holding a file in our form.
    const QString shared = home.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QFile::link(shared, config + QStringLiteral("/Vellaro/keys")));
    const QString theirs = abandonedTemporaryOf(shared + QStringLiteral("/notes"));
    // defaults.ini a link into the person's dotfiles, where a killed save left its temporary.
    const QString dotfiles = home.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    const QString real = dotfiles + QStringLiteral("/defaults.ini");
    const QString leftover = abandonedTemporaryOf(real);
    for (const QString& planted : {theirs, real, leftover}) {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nvellaroOnboardingCompleted=true\n");
    }
    ASSERT_TRUE(QFile::link(real, config + QStringLiteral("/Vellaro/defaults.ini")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    QProcess vellaro;
    QByteArray log;
    ASSERT_TRUE(
        test::startLogged(vellaro, log, env, QStringLiteral(VELLARO_BINARY), "Vellaro ready"))
        << log.constData();
    EXPECT_TRUE(QFile::exists(theirs)) << "listed and removed through the link";
    EXPECT_FALSE(QFile::exists(leftover)) << "left beside the file the link names";
    EXPECT_TRUE(QFile::exists(real));
    ::kill(pid_t(vellaro.processId()), SIGTERM);
    const bool ended = vellaro.waitForFinished(20000);
    if (!ended)
        vellaro.kill();
    EXPECT_TRUE(ended) << log.constData();
    EXPECT_TRUE(QFileInfo(config + QStringLiteral("/Vellaro/defaults.ini")).isSymLink());
}

} // namespace
} // namespace vellaro
