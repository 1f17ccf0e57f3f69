/*
 * Tests IniText, which decodes INI bytes into Values and encodes them back. Values holds plain
 * texts plus a kept map, whose keys are checked but whose values are not. QSettings is the
 * reference, reading text through test::iniReadByQSettings in a temporary folder. Accepted inputs
 * must give the same keys and texts, and encoding then decoding them must reproduce both readings.
 * Refused inputs must come with an error message. Random maps of awkward names and texts must
 * survive encoding by both readers.
 */
#include "platform/keptfiles/IniText.h"
#include "support/IniReadByQSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace vellaro;

namespace {

// A failed QSettings read is recorded, and an empty map is returned so the comparisons that follow
// fail visibly rather than crash.
QVariantMap readByQSettings(const QTemporaryDir& temp, const QByteArray& text) {
    const std::optional<QVariantMap> values = test::iniReadByQSettings(QDir(temp.path()), text);
    EXPECT_TRUE(values) << "QSettings did not read " << text.constData();
    return values.value_or(QVariantMap());
}

// Our reading of `text` is QSettings' reading: the same keys, the same texts,
// and what we write back reads the same again, by both readers.
void expectReadAsQSettingsReadsIt(const QTemporaryDir& temp, const QByteArray& text) {
    QString error;
    const std::optional<IniText::Values> ours = IniText::decode(text, &error);
    ASSERT_TRUE(ours) << error.toStdString();
    const QVariantMap reference = readByQSettings(temp, text);
    // Keys from both maps together, sorted to match the ordered keys of a QVariantMap; values of
    // kept keys are not compared.
    QStringList keys = ours->texts.keys() + ours->kept.keys();
    keys.sort();
    EXPECT_EQ(keys, reference.keys());
    for (auto it = ours->texts.begin(); it != ours->texts.end(); ++it)
        EXPECT_EQ(it.value(), reference.value(it.key()))
            << it.key().toStdString() << ": " << it.value().toString().toStdString() << " and "
            << reference.value(it.key()).toString().toStdString();

    // Second round: the written text must decode to identical Values and be read by QSettings to
    // the same map as the input.
    const std::optional<QByteArray> written = IniText::encode(*ours, &error);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(IniText::decode(*written, &error), ours) << written->constData();
    EXPECT_EQ(readByQSettings(temp, *written), reference) << written->constData();
}

} // namespace

TEST(IniText, ReadsWhatQSettingsReads) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"flags", "[General]\nflag=true\n"},
        {"top level before [General]", "flag=true\n[General]\nother=1\n"},
        {"blanks and CRLF", "; a comment\n\n  [General]  \r\n  spaced  =  inner  spaces  \r\n"},
        {"escapes", "[General]\nq=\" quoted, with = and ; \"\nesc=a\\tb\\x41\\101\\\\\\\"\\?\\'\n"},
        {"@@", "[General]\nat=@@home\n"},
        {"groups met twice", "[win]\nframe=10 20 640 480\n[General]\nk=v\n[win]\nsize=3\n"},
        {"a group called General", "[%General]\ng=1\n"},
        {"escaped names", "[General]\nNSWindow%20Frame%20vellaroSettings=1 2 3 4\nk%U00FCey=v\n"},
        {"empty, repeated, NUL", "[General]\nempty=\ndup=first\ndup=second\nnul=a\\0b\n"},
        {"a byte-order mark", "\xEF\xBB\xBFvellaroOnboardingCompleted=true\n"},
        {"a blank line after a byte-order mark", "\xEF\xBB\xBF \n\tk=1\n"},
        {"a comment after a byte-order mark", "\xEF\xBB\xBF ; c\n\tk=1\n"},
        {"a group after a byte-order mark and blanks", "\xEF\xBB\xBF\t[g]\nk=1\n"},
        {"a comment after a value", "vellaroOnboardingCompleted=true ; set by me\n"},
        {"a comment after a quoted value", "k=\"a; b\" ; c\nl=x;y\n"},
        {"a # line", "# mine\n[General]\nflag=true\n  # indented, with \"quotes\"\n"},
        {"nested keys", "sub\\frame=1 2 3 4\n[g]\nx\\y\\z=2\n"},
        {"a nested group", "[a\\b]\nc=1\n"},
        {"a nested key and its group", "[sub]\nframe=2\n[General]\nsub\\frame=1\n"},
        {"a group and a nested one", "[a\\b]\nc=2\n[a]\nb\\c=1\n"},
        {"keys beyond ASCII", "[General]\nk\xF0\x9F\x98\x80=1\n\xC3\xA9t\xC3\xA9=2\n"},
        {"a key beyond 16 bits escaped", "[General]\nk%UD83D%UDE00=1\n"},
        {"a group beyond ASCII", "[\xF0\x9F\x98\x80]\nk=1\n"},
        {"an escaped quote at the end", "[General]\nnote=\"a\"\\\"\n"},
        {"an escaped backslash before the quote", "[General]\nnote=\"a\\\\\"\n"},
        {"an escaped quote alone", "[General]\nnote=a\\\"\n"},
        {"blanks after a quote", "[General]\nk=\"a\"  b \nl=\"a\"b\\  \t\n"},
        {"blanks after an escape", "[General]\nk=a\\ \nl=a\\t \n"},
        {"a list with blanks", "[General]\nk=a, \"b\" c , d \n"},
        {"no line end at the end", "[General]\nk=a\\b"},
    };
    // One temporary folder is shared by all cases.
    QTemporaryDir temp;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        expectReadAsQSettingsReadsIt(temp, text);
    }
}

TEST(IniText, ValuesReadAsTheirTexts) {
    // Worked: a quoted "a\\" gives a\; "a ; b" is cut at the comment to a; quoted blanks stay; the
    // blank after \t is dropped.
    const std::pair<QByteArray, QString> cases[] = {
        {"\"a\\\\\"", QStringLiteral("a\\")},
        {"a ; b", QStringLiteral("a")},
        {"\" a \"", QStringLiteral(" a ")},
        {"a\\t ", QStringLiteral("a\t")},
    };
    for (const auto& [raw, text] : cases) {
        QString error;
        const auto values = IniText::decode("k=" + raw + '\n', &error);
        ASSERT_TRUE(values) << raw.constData() << error.toStdString();
        EXPECT_EQ(values->texts.value(QStringLiteral("k")), text) << raw.constData();
        EXPECT_TRUE(values->kept.isEmpty()) << raw.constData();
    }
}

TEST(IniText, WhatQSettingsCannotReadAlikeIsRefused) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"an unclosed group", "[General]\nflag=true\n[unclosed\n"},
        {"text after a group", "[g] x\nk=1\n"},
        {"a quote that runs on", "[General]\nflag=\"true\nother=1\n"},
        {"a line carried on", "[General]\nflag=true\\\nother=1\n"},
        {"a # line carried on", "# mine\\\nflag=true\n"},
        {"a # line with =", "# set a=1\nflag=true\n"},
        {"a line that is no setting", "[General]\nflag=true\nsome words\n"},
        {"a key with a blank", "[General]\nmy flag=true\n"},
        {"an empty key", "[General]\n=true\n"},
        {"an empty part of a key", "[General]\na\\\\b=1\n"},
        {"a key ending in a backslash", "[General]\na\\=1\n"},
        {"an escaped slash", "[General]\na%2Fb=1\n"},
        {"a lone high surrogate", "[General]\nk%UD83D=1\n"},
        {"a lone low surrogate", "[General]\nk%UDE00=1\n"},
        {"a short escape", "[General]\nk%4=1\n"},
        {"a value ending in a backslash", "[General]\nk=a\\"},
        {"a quote open at the end", "[General]\nk=\"a"},
        {"only comments", "; one\n# two\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        {"a byte-order mark inside a key", "[General]\nk\xEF\xBB\xBFey=1\n"},
        // QSettings takes the blanks into the key, which holds a blank then.
        {"blanks between a byte-order mark and a key", "\xEF\xBB\xBF\tk=1\n"},
    };
    for (const auto& [name, text] : cases) {
        QString error;
        EXPECT_FALSE(IniText::decode(text, &error)) << name;
        // A refusal must also say why.
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(IniText, EveryFileWrittenReadsBack) {
    // Names and texts from the parts that need escaping; keys of one to three
    // parts, so nested ones too.
    const QString nameAlphabet = QStringLiteral("aZ9_-. %#@=;\"\u00E9\u20AC\U0001F600");
    const QString textAlphabet = QStringLiteral("aZ9 \t\"\\,;=@#%()\n\x01\u00E9\U0001F600");
    // A fixed seed makes every run produce the same maps.
    std::mt19937 random(54);
    const auto pick = [&](const QString& alphabet, int from, int to) {
        QString text;
        const int length = std::uniform_int_distribution<int>(from, to)(random);
        while (text.size() < length) {
            const qsizetype at =
                std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random);
            const QChar c = alphabet[at];
            // A picked surrogate brings its partner: from a high one take it and the next, from a
            // low one the one before it. Text never holds a lone half, though it may run one unit
            // past length.
            text +=
                c.isSurrogate() ? alphabet.mid(c.isHighSurrogate() ? at : at - 1, 2) : QString(c);
        }
        return text;
    };
    QTemporaryDir temp;
    // 300 maps of one to six keys, each key one to three parts of one to four characters joined by
    // '/', each text zero to six characters; a repeated key replaces the earlier text.
    for (int map = 0; map < 300; ++map) {
        IniText::Values values;
        const int count = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < count; ++i) {
            QStringList parts;
            const int depth = std::uniform_int_distribution<int>(1, 3)(random);
            for (int part = 0; part < depth; ++part)
                parts << pick(nameAlphabet, 1, 4);
            values.texts.insert(parts.join(QLatin1Char('/')), pick(textAlphabet, 0, 6));
        }
        QString error;
        const std::optional<QByteArray> written = IniText::encode(values, &error);
        ASSERT_TRUE(written) << error.toStdString();
        // On failure, the trace shows the written text.
        SCOPED_TRACE(written->constData());
        EXPECT_EQ(IniText::decode(*written, &error), values) << error.toStdString();
        // QSettings reads exactly the texts back, so nothing written may need to be kept aside.
        EXPECT_EQ(readByQSettings(temp, *written), values.texts);
    }
}
