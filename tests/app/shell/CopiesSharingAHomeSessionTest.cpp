// Two copies of the real program sharing one home, one on the session's
// display and one on a second X server, as a person with two sessions runs
// them: what each copy recorded or set is on disk once both have quit,
// whichever quits first.
#include "platform/crypto/Aead.h"
#include "support/LoggedProgram.h"
#include "support/PrivateXSession.h"
#include "support/VellaroHome.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

namespace vellaro {
namespace {

using test::waitUntil;

QString vellaroFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location) + QStringLiteral("/Vellaro");
}

// Runs a program of the session on a display to its end; its output.
QByteArray runOn(const QProcessEnvironment& display, const QString& program,
                 const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.setProcessEnvironment(display);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(test::lastResortWaitMs)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput().trimmed();
}

// One copy of the program on one display.
class Copy {
public:
    explicit Copy(QProcessEnvironment display) : display_(std::move(display)) {
        display_.insert(QStringLiteral("QT_LOGGING_RULES"),
                        QStringLiteral("vellaro.app.info=true;vellaro.onboarding.debug=true"));
    }
    ~Copy() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool start() {
        return test::startLogged(process_, log_, display_, QStringLiteral(VELLARO_BINARY),
                                 "Vellaro ready");
    }

    // A later launch on this copy's display, handed to the running copy.
    int launch(const QString& option) {
        int exitCode = -1;
        runOn(display_, QStringLiteral(VELLARO_BINARY), {option}, &exitCode);
        return exitCode;
    }

    bool quit() {
        return launch(QStringLiteral("--quit")) == 0 &&
               waitUntil([&] { return process_.state() == QProcess::NotRunning; }) &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // The visible window with this exact title on this copy's display.
    QString window(const QString& title) const {
        return QString::fromUtf8(
                   runOn(display_, QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')}))
            .section(QLatin1Char('\n'), 0, 0);
    }

    void xdotool(const QStringList& arguments) const {
        runOn(display_, QStringLiteral("xdotool"), arguments);
    }

    // Puts `text` on this display's clipboard; xclip owns it until it is
    // killed by the returned process's destructor.
    std::unique_ptr<QProcess> copyToClipboard(const QByteArray& text) const {
        auto xclip = std::make_unique<QProcess>();
        xclip->setProcessEnvironment(display_);
        xclip->start(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                      QStringLiteral("clipboard"), QStringLiteral("-t"),
                      QStringLiteral("UTF8_STRING")});
        EXPECT_TRUE(xclip->waitForStarted()) << "xclip is in scripts/bootstrap";
        xclip->write(text);
        xclip->closeWriteChannel();
        return xclip;
    }

    bool logged(const QByteArray& line) {
        return waitUntil([&] { return log_.contains(line); });
    }
    const QByteArray& log() const { return log_; }

private:
    QProcessEnvironment display_;
    QProcess process_;
    QByteArray log_;
};

// The clipboard history as the copies sealed it, opened with the key the
// session's keyring holds; empty until the first save.
class SealedHistory {
public:
    QByteArray text() {
        QFile file(vellaroFolder(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/clipboard.sealed"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        if (key_.isEmpty())
            key_ = runOn(QProcessEnvironment::systemEnvironment(), QStringLiteral("secret-tool"),
                         {QStringLiteral("lookup"), QStringLiteral("service"),
                          QStringLiteral("org.vellaro.Vellaro"), QStringLiteral("account"),
                          QStringLiteral("clipboard-history-key")});
        return Aead::open(key_, file.readAll()).value_or(QByteArray());
    }

    bool holds(const QByteArray& copied) {
        return waitUntil([&] { return text().contains(copied); });
    }

private:
    QByteArray key_;
};

TEST(CopiesSharingAHome, WhatEachCopyRecordedOrSetIsOnDiskWhicheverQuitsFirst) {
    test::PrivateXSession secondDisplay;
    ASSERT_TRUE(secondDisplay.start());
    ASSERT_TRUE(secondDisplay.startWindowManager());

    for (const bool firstQuitsFirst : {true, false}) {
        SCOPED_TRACE(firstQuitsFirst ? "the first copy quits first" : "the second quits first");
        QDir(vellaroFolder(QStandardPaths::GenericConfigLocation)).removeRecursively();
        QDir(vellaroFolder(QStandardPaths::GenericDataLocation)).removeRecursively();
        test::VellaroHome::markSetupDone();

        Copy first(QProcessEnvironment::systemEnvironment());
        Copy second(secondDisplay.environment());
        ASSERT_TRUE(first.start()) << first.log().constData();
        ASSERT_TRUE(second.start()) << second.log().constData();

        // Each display has a clipboard of its own, and each copy records
        // what is copied on its display into the one history.
        SealedHistory history;
        const auto copiedFirst = first.copyToClipboard("copied on the first display");
        ASSERT_TRUE(history.holds("copied on the first display")) << first.log().constData();
        const auto copiedSecond = second.copyToClipboard("copied on the second display");
        ASSERT_TRUE(history.holds("copied on the second display")) << second.log().constData();

        // The second copy begins the setup again, which it keeps in
        // defaults.ini at once; the first keeps its console's frame there
        // as it quits, from a defaults.ini it read before.
        ASSERT_EQ(second.launch(QStringLiteral("--setup")), 0);
        QString assistant;
        ASSERT_TRUE(waitUntil([&] {
            return !(assistant = second.window(QStringLiteral("Welcome to Vellaro"))).isEmpty();
        })) << second.log().constData();
        second.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), assistant});
        second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(second.logged("setup assistant page grant")) << second.log().constData();
        ASSERT_EQ(first.launch(QStringLiteral("--open-settings")), 0);
        ASSERT_TRUE(waitUntil([&] { return !first.window(QStringLiteral("Vellaro")).isEmpty(); }))
            << first.log().constData();

        if (firstQuitsFirst) {
            EXPECT_TRUE(first.quit()) << first.log().constData();
            EXPECT_TRUE(second.quit()) << second.log().constData();
        } else {
            EXPECT_TRUE(second.quit()) << second.log().constData();
            EXPECT_TRUE(first.quit()) << first.log().constData();
        }

        const QSettings defaults(vellaroFolder(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/defaults.ini"),
                                 QSettings::IniFormat);
        EXPECT_TRUE(defaults.value(QStringLiteral("vellaroOnboardingBegun")).toBool());
        EXPECT_FALSE(defaults.value(QStringLiteral("VellaroSettingsWindow")).toString().isEmpty());
        EXPECT_TRUE(defaults.value(QStringLiteral("vellaroOnboardingCompleted")).toBool());
        const QByteArray kept = history.text();
        EXPECT_TRUE(kept.contains("copied on the first display"));
        EXPECT_TRUE(kept.contains("copied on the second display"));
    }
}

} // namespace
} // namespace vellaro
