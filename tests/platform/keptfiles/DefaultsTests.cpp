/*
 * Tests Defaults, a key-value store kept in an INI file in the format QSettings writes. Tests
 * change values and then call settle() before looking at the file on disk. The cases cover several
 * behaviours: round trips under the original key names, reading booleans from hand-edited text,
 * and an in-memory mode without a path. They also check byte-for-byte agreement with QSettings,
 * that unparsable files are set aside as *.rejected-* before the first save, and the size limit.
 * Typed "@" entries must stay verbatim, nothing may be written beside the file except its lock,
 * and values with no INI form must be refused.
 */
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellaro;

namespace {

// What was changed so far is on disk.
void settle(Defaults& defaults) {
    // EXPECT rather than ASSERT: a save that has not settled is recorded, but the test carries on.
    EXPECT_TRUE(KeptSaverTestAccess::settled(defaults));
}

} // namespace

TEST(Defaults, FlagsReachTheFileAtOnceUnderTheirOwnNames) {
    QTemporaryDir temp;
    // The Vellaro folder does not exist inside the temporary folder; the later open shows the save
    // created it.
    const QString path = temp.filePath(QStringLiteral("Vellaro/defaults.ini"));
    Defaults defaults(path);
    EXPECT_FALSE(defaults.contains(QStringLiteral("vellaroOnboardingCompleted")));
    // An absent key reads as false.
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    defaults.setValue(QStringLiteral("vellaroOnboardingCompleted"), true);
    settle(defaults);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("vellaroOnboardingCompleted=true"));

    Defaults reread(path);
    EXPECT_TRUE(reread.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    reread.remove(QStringLiteral("vellaroOnboardingCompleted"));
    settle(reread);
    // A fresh Defaults reads the file again, so this shows the removal reached disk.
    EXPECT_FALSE(Defaults(path).contains(QStringLiteral("vellaroOnboardingCompleted")));
}

TEST(Defaults, BooleansReadFromHandEditedText) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("defaults.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\na=true\nb=false\nc=1\nd=no\ne=YES\n");
    file.close();
    Defaults defaults(path);
    // Worked: true, 1 and YES read as true; false and no read as false; a key that is absent reads
    // as false.
    const std::pair<const char*, bool> cases[] = {{"a", true},  {"b", false}, {"c", true},
                                                  {"d", false}, {"e", true},  {"missing", false}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(defaults.boolValue(QString::fromLatin1(key)), expected) << key;
}

TEST(Defaults, WithoutAFileValuesStayInMemory) {
    // An empty path means no file: values live only in this object.
    Defaults defaults{QString()};
    defaults.setValue(QStringLiteral("flag"), true);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("flag")));
    defaults.remove(QStringLiteral("flag"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("flag")));
}

TEST(Defaults, TheFileIsTheOneQSettingsWrites) {
    QTemporaryDir temp;
    // A mix of a flag, a key containing spaces, text full of quoting, escapes, control and
    // non-ASCII characters, and text with edge blanks and a leading @.
    const std::pair<const char*, QVariant> values[] = {
        {"vellaroOnboardingCompleted", true},
        {"NSWindow Frame vellaroSettings", QStringLiteral("10 20 640 480")},
        {"texts", QStringLiteral("a, b; \"c\" \\ \t\x01f ü€")},
        {"edges", QStringLiteral(" @spaced ")},
        {"SULastCheckTime", QStringLiteral("2026-12-11T06:00:00Z")},
    };
    const QString ours = temp.filePath(QStringLiteral("ours.ini"));
    const QString qts = temp.filePath(QStringLiteral("qt.ini"));
    {
        Defaults defaults(ours);
        QSettings settings(qts, QSettings::IniFormat);
        for (const auto& [key, value] : values) {
            EXPECT_TRUE(defaults.setValue(QString::fromLatin1(key), value));
            settings.setValue(QString::fromLatin1(key), value);
        }
    }
    QFile a(ours);
    QFile b(qts);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The two files must match byte for byte, not just in content.
    EXPECT_EQ(a.readAll(), b.readAll());
    // Defaults also reads what QSettings wrote back to the same texts.
    const Defaults reread(qts);
    for (const auto& [key, value] : values)
        EXPECT_EQ(reread.value(QString::fromLatin1(key)).toString(), value.toString()) << key;
}

TEST(Defaults, TextThatDoesNotParseIsKeptAsideBeforeTheFirstSave) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("defaults.ini"));
    // The unclosed group makes the whole text unparsable, even though its first entry looks valid.
    const QByteArray broken = "[General]\nvellaroOnboardingCompleted=true\n[unclosed\nx=1\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    Defaults defaults(path);
    // Nothing is taken from a file that does not parse, not even the valid-looking lines.
    EXPECT_FALSE(defaults.contains(QStringLiteral("vellaroOnboardingCompleted")));
    EXPECT_TRUE(defaults.setValue(QStringLiteral("flag"), true));
    settle(defaults);
    // The first save moves the old bytes to a single defaults.ini.rejected-* file and then writes
    // a new defaults.ini.
    const QStringList aside =
        QDir(temp.path()).entryList({QStringLiteral("defaults.ini.rejected-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(temp.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
    EXPECT_TRUE(Defaults(path).boolValue(QStringLiteral("flag")));
}

TEST(Defaults, AFileAtItsLimitRoundTripsAndALargerOneIsNotWritten) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("defaults.ini"));
    // "[General]\nk=<value>\n" at exactly the limit.
    const qsizetype room = Defaults::maximumSize - qsizetype(sizeof "[General]\nk=\n" - 1);
    const QString value(room, QLatin1Char('v'));
    {
        Defaults defaults(path);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), value));
        settle(defaults);
        // One character more is accepted in memory, but finishSaving reports the save failed and
        // the file keeps the value at the limit.
        EXPECT_TRUE(defaults.setValue(QStringLiteral("k"), value + QLatin1Char('v')));
        EXPECT_FALSE(defaults.finishSaving());
    }
    EXPECT_EQ(QFileInfo(path).size(), Defaults::maximumSize);
    EXPECT_EQ(Defaults(path).value(QStringLiteral("k")).toString(), value);
}

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // An unreadable or missing file yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write fails the test, so a case never runs on truncated input.
    ASSERT_EQ(file.write(data), data.size());
}

} // namespace

TEST(Defaults, TypedValuesAreKeptAsWrittenAndNeverDecoded) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("defaults.ini"));
    // A count QSettings' own reader would trust: 16 GiB reserved at start.
    const QByteArray typed[] = {
        "@Variant(\\0\\0\\0G\\x7f\\xff\\xff\\xff)",
        "@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)",
        "@ByteArray(abc)",
        "@Rect(1 2 3 4)",
        "one, two",
        "@Invalid()",
    };
    // Gives "[General]\nflag=true\nt0=…\n…t5=…\n", followed by a [g] group holding typed[0] under
    // k.
    QByteArray text = "[General]\nflag=true\n";
    for (int i = 0; i < int(std::size(typed)); ++i)
        text += "t" + QByteArray::number(i) + '=' + typed[i] + '\n';
    text += "\n[g]\nk=" + typed[0] + '\n';
    writeFile(path, text);

    Defaults defaults(path);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("flag")));
    // Typed entries are not offered as values: only the plain flag is readable.
    EXPECT_FALSE(defaults.contains(QStringLiteral("t0")));
    EXPECT_FALSE(defaults.value(QStringLiteral("g/k")).isValid());
    ASSERT_TRUE(defaults.setValue(QStringLiteral("vellaroOnboardingCompleted"), true));
    settle(defaults);
    const QByteArray saved = contentOf(path);
    // After a save, every typed text is still on disk unchanged, group g included, and nothing was
    // set aside.
    for (const QByteArray& value : typed)
        EXPECT_TRUE(saved.contains('=' + value + '\n')) << value.constData();
    EXPECT_TRUE(saved.contains("[g]\nk=" + typed[0] + '\n')) << saved.constData();
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("*.rejected-*")}).isEmpty());

    // Set by the program, a kept key takes the new value.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("t2"), QStringLiteral("plain")));
    settle(defaults);
    EXPECT_EQ(Defaults(path).value(QStringLiteral("t2")).toString(), QStringLiteral("plain"));
    EXPECT_TRUE(defaults.remove(QStringLiteral("t3")));
    settle(defaults);
    EXPECT_FALSE(contentOf(path).contains("@Rect"));
}

TEST(Defaults, WhatIsNotIniTextIsKeptAsideBeforeTheFirstSave) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"NUL bytes a power cut left", QByteArray(4096, '\0')},
        {"random bytes", QByteArray("\x8f\xa0[General]\xff\xfe k=\x01\x02", 18)},
        {"UTF-16", QByteArray("\xff\xfe[\0G\0e\0n\0]\0\n\0k\0=\0v\0\n\0", 22)},
        {"prose", "Remember to buy milk.\nAnd bread.\n"},
        {"an empty file", ""},
        {"only comments", "; nothing here\n\n"},
        {"an unclosed group", "[General]\nflag=true\n[unclosed\nx=1\n"},
        {"a quote that runs on", "[General]\nflag=\"true\nother=1\n"},
        {"a line carried on", "[General]\nflag=true\\\nother=1\n"},
        {"a key QSettings never writes", "[General]\nmy flag=true\n"},
        {"a control character", "[General]\nflag=tr\x01ue\n"},
        {"a lone carriage return", "[General]\nflag=true\rother=1\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A fresh folder per case, so exactly one rejected-* file is expected each time.
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("defaults.ini"));
        writeFile(path, text);
        Defaults defaults(path);
        // Nothing is read from the rejected text, even where a flag line is present.
        EXPECT_FALSE(defaults.contains(QStringLiteral("flag")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("vellaroOnboardingCompleted"), true));
        settle(defaults);
        const QStringList aside =
            QDir(temp.path()).entryList({QStringLiteral("defaults.ini.rejected-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(contentOf(temp.filePath(aside.first())), text);
        EXPECT_TRUE(Defaults(path).boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    }
}

TEST(Defaults, NothingIsWrittenOutsideTheFileItself) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("config/defaults.ini"));
    const QByteArray old = "[General]\nvellaroOnboardingCompleted=true\n\n[win]\nframe=1 2 3 4\n";
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("config"))));
    writeFile(path, old);
    // A temporary folder that cannot take a file: read-only, or not a folder.
    const QString readOnly = temp.filePath(QStringLiteral("tmp-readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString notAFolder = temp.filePath(QStringLiteral("tmp-file"));
    writeFile(notAFolder, "x");
    // TMPDIR is restored after the loop, so later tests see it as before.
    const QByteArray previous = qgetenv("TMPDIR");
    for (const QString& tmp : {readOnly, notAFolder, temp.filePath(QStringLiteral("missing"))}) {
        SCOPED_TRACE(tmp.toStdString());
        qputenv("TMPDIR", QFile::encodeName(tmp));
        Defaults defaults(path);
        EXPECT_TRUE(defaults.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
        // The value is changed and then set back, so after the saves the file must end with
        // exactly its old bytes.
        EXPECT_TRUE(defaults.setValue(QStringLiteral("win/frame"), QStringLiteral("5 6 7 8")));
        EXPECT_TRUE(defaults.setValue(QStringLiteral("win/frame"), QStringLiteral("1 2 3 4")));
        settle(defaults);
        EXPECT_EQ(contentOf(path), old);
    }
    qputenv("TMPDIR", previous);
    // The file and the lock its saves take, nothing else.
    EXPECT_EQ(
        QDir(temp.filePath(QStringLiteral("config")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("defaults.ini"), QStringLiteral("defaults.ini.vellaro-lock")}));
}

TEST(Defaults, AValueWithNoIniFormIsRefusedAndLaterSavesStillWork) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("defaults.ini"));
    Defaults defaults(path);
    // Refused inputs: a QRect, a lone high surrogate, a key with an empty part, and an empty key.
    const std::pair<QString, QVariant> refused[] = {
        {QStringLiteral("rect"), QRect(1, 2, 3, 4)},
        {QStringLiteral("lone"), QString(QChar(0xD800))},
        {QStringLiteral("a//c"), true},
        {QString(), true},
    };
    for (const auto& [key, value] : refused) {
        EXPECT_FALSE(defaults.setValue(key, value)) << key.toStdString();
        EXPECT_FALSE(defaults.contains(key));
    }
    // A later ordinary value still saves after the refusals.
    EXPECT_TRUE(defaults.setValue(QStringLiteral("flag"), true));
    settle(defaults);
    EXPECT_TRUE(Defaults(path).boolValue(QStringLiteral("flag")));
}
