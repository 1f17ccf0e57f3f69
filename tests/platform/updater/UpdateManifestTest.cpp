// The manifest a package carries: only what its format defines is read.
#include "platform/updater/UpdateManifest.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// The three fixed messages for a manifest that cannot be read. A bad build, version, syntax,
// encoding or size gives the first, and a bad program name or channel gives the other two. Each
// case compares the whole text, so the parser's wording must match these exactly.
const QString unreadable = "The update's build number cannot be read (vellaro-update.json).";
const QString unreadableProduct = "The update's program name cannot be read (vellaro-update.json).";
const QString unreadableChannel = "The update's channel cannot be read (vellaro-update.json).";

// The message for a key that the declared format does not define. For example, holds("channel", 2)
// reads: holds "channel", which its format 2 does not have.
QString holds(const QString& key, int format) {
    return QStringLiteral("The update's vellaro-update.json holds \"%1\", which its format %2 "
                          "does not have.")
        .arg(key)
        .arg(format);
}

// The message for a key that the declared format needs but the object leaves out, such as
// lacks("product", 3) for a format 3 manifest without "product".
QString lacks(const QString& key, int format) {
    return QStringLiteral("The update's vellaro-update.json lacks \"%1\", which its format %2 "
                          "needs.")
        .arg(key)
        .arg(format);
}

// A format 3 manifest with this product and channel, as JSON values.
QByteArray third(const QByteArray& product, const QByteArray& channel) {
    // Product and channel are spliced in as raw JSON, so callers supply the quotes themselves.
    // This lets a case put a number, an empty string or even a further key ("", "flavour": "x") in
    // those places.
    return R"({"architecture": "x86_64", "build": "101", "channel": )" + channel +
           R"(, "package": "appimage", "product": )" + product + R"(, "version": 3})";
}

TEST(UpdateManifest, ReadsEveryFormatAndRefusesAnythingElse) {
    struct Case {
        const char* name;
        QByteArray text;
        // An empty message means the text must be read; otherwise parse must fail with exactly
        // this message.
        QString error; // empty: read
    };
    const Case cases[] = {
        {"version 3",
         R"({"architecture": "x86_64", "build": "101", "channel": "", "package": "appimage", )"
         R"("product": "Vellaro", "version": 3})",
         ""},
        {"version 3 on a channel",
         R"({"architecture": "x86_64", "build": "101", "channel": "beta", )"
         R"("package": "appimage", "product": "Vellaro", "version": 3})",
         ""},
        // Format 3's program and channel: what is wrong is named.
        {"version 3 without the channel",
         R"({"architecture": "x86_64", "build": "101", "package": "appimage", )"
         R"("product": "Vellaro", "version": 3})",
         lacks("channel", 3)},
        {"version 3 without the product",
         R"({"architecture": "x86_64", "build": "101", "channel": "", "package": "appimage", )"
         R"("version": 3})",
         lacks("product", 3)},
        {"version 3 without either",
         R"({"architecture": "x86_64", "build": "101", )"
         R"("package": "appimage", "version": 3})",
         lacks("product", 3)},
        {"a channel that is a path", third(R"("Vellaro")", R"("../beta")"), unreadableChannel},
        {"a channel as a number", third(R"("Vellaro")", "7"), unreadableChannel},
        {"a channel with a space", third(R"("Vellaro")", R"("be ta")"), unreadableChannel},
        {"a channel too long", third(R"("Vellaro")", '"' + QByteArray(65, 'b') + '"'),
         unreadableChannel},
        {"an empty product", third(R"("")", R"("")"), unreadableProduct},
        {"a product as a number", third("1", R"("")"), unreadableProduct},
        {"a product that is a path", third(R"("../Vellaro")", R"("")"), unreadableProduct},
        {"a product with a slash", third(R"("Vel/laro")", R"("")"), unreadableProduct},
        {"a product too long", third('"' + QByteArray(65, 'V') + '"', R"("")"), unreadableProduct},
        {"both unreadable: the product first", third("1", "2"), unreadableProduct},
        {"a product twice",
         R"({"architecture": "x86_64", "build": "101", "channel": "", "package": "appimage", )"
         R"("product": "Vellaro", "product": "Vellaro", "version": 3})",
         "The update's vellaro-update.json holds \"product\" twice."},
        {"version 3 keys in version 2",
         R"({"architecture": "x86_64", "build": "101", "channel": "", "package": "appimage", )"
         R"("product": "Vellaro", "version": 2})",
         holds("channel", 2)},
        {"a key of no format", third(R"("Vellaro")", R"("", "flavour": "x")"), holds("flavour", 3)},
        {"version 2",
         R"({"architecture": "x86_64", "build": "101", "package": "appimage", "version": 2})", ""},
        {"version 1 as packages were made before",
         "{\n    \"build\": \"101\",\n    \"version\": 1\n}\n", ""},
        {"keys in any order", R"({"version":1,"build":"101"})", ""},
        {"no version", R"({"build": "101"})", unreadable},
        {"version as text", R"({"build": "101", "version": "1"})", unreadable},
        {"version 0", R"({"build": "101", "version": 0})", unreadable},
        {"version with a leading zero", R"({"build": "101", "version": 01})", unreadable},
        {"negative version", R"({"build": "101", "version": -1})", unreadable},
        {"fractional version", R"({"build": "101", "version": 1.0})", unreadable},
        {"a newer format", R"({"build": "101", "version": 4})",
         "The update was packaged for a newer Vellaro (vellaro-update.json version 4)."},
        {"duplicate build: the first is not silently replaced",
         R"({"build": "99", "build": "101", "version": 1})", unreadable},
        {"duplicate version", R"({"build": "101", "version": 1, "version": 1})",
         "The update's vellaro-update.json holds \"version\" twice."},
        {"byte order mark", "\xEF\xBB\xBF{\"build\": \"101\", \"version\": 1}", unreadable},
        // QString drops a leading mark: the key would read as "build".
        {"byte order mark starting a key",
         "{\"\xEF\xBB\xBF"
         "build\": \"101\", \"version\": 1}",
         unreadable},
        {"byte order mark starting a value",
         "{\"build\": \"\xEF\xBB\xBF"
         "101\", \"version\": 1}",
         unreadable},
        {"byte order mark inside a value",
         "{\"build\": \"10\xEF\xBB\xBF"
         "1\", \"version\": 1}",
         unreadable},
        {"NUL in the build", QByteArray(R"({"build": "10@1", "version": 1})").replace('@', '\0'),
         unreadable},
        {"escape in the build", R"({"build": "10\u0031", "version": 1})", unreadable},
        {"a path as the build", R"({"build": "../101", "version": 1})", unreadable},
        {"empty build", R"({"build": "", "version": 1})", unreadable},
        {"build as a number", R"({"build": 101, "version": 1})", unreadable},
        {"an unknown key", R"({"build": "101", "signed": "yes", "version": 1})",
         holds("signed", 1)},
        {"a long unknown key",
         "{\"build\": \"101\", \"" + QByteArray(100, 'k') + "\": 1, \"version\": 1}",
         holds(QString(32, 'k') + QChar(0x2026), 1)},
        {"version 2 keys in version 1",
         R"({"architecture": "x86_64", "build": "101", "package": "appimage", "version": 1})",
         holds("architecture", 1)},
        {"version 2 without the processor",
         R"({"build": "101", "package": "appimage", "version": 2})", lacks("architecture", 2)},
        {"an unknown kind of package",
         R"({"architecture": "x86_64", "build": "101", "package": "deb", "version": 2})",
         "The update's kind of package cannot be read (vellaro-update.json)."},
        {"text after the object", R"({"build": "101", "version": 1} {})", unreadable},
        {"trailing comma", R"({"build": "101", "version": 1,})", unreadable},
        {"not an object", R"(["101"])", unreadable},
        {"invalid UTF-8", "{\"build\": \"101\xff\", \"version\": 1}", unreadable},
        {"empty", "", unreadable},
        {"too long", "{\"build\": \"101\", \"version\": 1}" + QByteArray(4096, ' '), unreadable},
    };
    for (const Case& c : cases) {
        QString error;
        const auto manifest = UpdateManifest::parse(c.text, &error);
        // A value must come back exactly when no message is expected, which also catches a parse
        // that returns a manifest and still sets a message.
        EXPECT_EQ(manifest.has_value(), c.error.isEmpty()) << c.name;
        EXPECT_EQ(error.toStdString(), c.error.toStdString()) << c.name;
        // The NUL case must not carry its raw byte into the message shown to the user.
        EXPECT_FALSE(error.contains(QChar(0))) << c.name;
        if (manifest) {
            // Every readable case names build 101, so any read must return exactly that build.
            EXPECT_EQ(manifest->build, "101") << c.name;
        }
    }
}

// mismatch compares a parsed manifest with what this install and the feed expect, and returns a
// message naming the first difference, or an empty string when everything fits.
TEST(UpdateManifest, NamesWhatDoesNotFitThisInstall) {
    // Given in the order the cases rely on: build 101, processor x86_64, a version-folder install,
    // then the channel, where an empty channel means every copy.
    const UpdateManifest::Expected here{"101", "x86_64", "version-folder", ""};
    const UpdateManifest::Expected beta{"101", "x86_64", "version-folder", "beta"};
    struct Case {
        const char* name;
        QByteArray text;
        QString error;
        // A null pointer means the case is compared against `here`.
        const UpdateManifest::Expected* expected = nullptr;
    };
    // A template in which @P and @C are replaced as plain text, unlike the file-level third, which
    // takes JSON values.
    const QByteArray format3 = R"({"architecture":"x86_64","build":"101","channel":"@C",)"
                               R"("package":"version-folder","product":"@P","version":3})";
    const auto third = [&](const QByteArray& product, const QByteArray& channel) {
        // Copying before replace leaves format3 unchanged for the next case.
        return QByteArray(format3).replace("@P", product).replace("@C", channel);
    };
    // The channel must match in both directions, and formats 1 and 2 name no program or channel,
    // so those checks pass even against the beta expectation.
    const Case cases[] = {
        {"fits, for every copy", third("Vellaro", ""), ""},
        {"fits, on the beta channel", third("Vellaro", "beta"), "", &beta},
        {"another program", third("Othello", ""),
         "The update is a package of Othello, not of Vellaro."},
        {"a beta package offered to every copy", third("Vellaro", "beta"),
         "The update was made for the beta channel, but the feed offered it to every copy."},
        {"a package for every copy offered on beta", third("Vellaro", ""),
         "The update was made for every copy, but the feed offered it to the beta channel.", &beta},
        {"another channel", third("Vellaro", "nightly"),
         "The update was made for the nightly channel, but the feed offered it to the beta "
         "channel.",
         &beta},
        // Made before the manifest named them: the program is asked instead.
        {"version 2 names neither program nor channel",
         R"({"architecture":"x86_64","build":"101","package":"version-folder","version":2})", "",
         &beta},
        {"fits",
         R"({"architecture":"x86_64","build":"101","package":"version-folder","version":2})", ""},
        {"another processor",
         R"({"architecture":"arm64","build":"101","package":"version-folder","version":2})",
         "The update is built for arm64 computers; this one is x86_64."},
        {"another kind",
         R"({"architecture":"x86_64","build":"101","package":"appimage","version":2})",
         "The update is an AppImage, but this copy is installed as a version folder."},
        {"another build",
         R"({"architecture":"x86_64","build":"99","package":"version-folder","version":2})",
         "The update is build 99, but the feed announced build 101."},
        // Made before the manifest named them: the program is asked instead.
        {"version 1 names neither", R"({"build":"101","version":1})", ""},
    };
    for (const Case& c : cases) {
        // Every text here parses, and parse is given a null message pointer, which it must accept.
        const auto manifest = UpdateManifest::parse(c.text, nullptr);
        ASSERT_TRUE(manifest) << c.name;
        EXPECT_EQ(manifest->mismatch(c.expected ? *c.expected : here).toStdString(),
                  c.error.toStdString())
            << c.name;
    }
}

// appended looks at the end of a file's tail for a footer: "vellaro-update.json ", then the
// manifest's length as eight zero-padded decimal digits, then a newline, with the manifest just
// before it.
TEST(UpdateManifest, FindsTheManifestAppendedToAnAppImage) {
    using Footer = UpdateManifest::Footer;
    const QByteArray manifest = R"({"build":"101","version":1})";
    // This manifest is 27 bytes, so the footer reads "vellaro-update.json 00000027\n".
    const QByteArray footer =
        "vellaro-update.json " + QByteArray::number(manifest.size()).rightJustified(8, '0') + '\n';
    struct Case {
        const char* name;
        QByteArray tail;
        Footer footer;
    };
    // Missing means nothing shaped like a footer is there, because the tail is too short or does
    // not end in a newline. Unreadable means the footer's shape is there but its length is zero,
    // points past the start of the data, is not decimal, or exceeds 4096, as 4097 does even with
    // 5000 bytes before it.
    const Case cases[] = {
        {"image, manifest, footer",
         "\x7f"
         "ELF image" +
             manifest + footer,
         Footer::found},
        {"manifest alone", manifest + footer, Footer::found},
        {"no footer",
         "\x7f"
         "ELF image",
         Footer::missing},
        {"shorter than a footer", "vellaro-update.json 0\n", Footer::missing},
        {"no newline", manifest + footer.chopped(1) + ' ', Footer::missing},
        {"length longer than the file", "{}vellaro-update.json 00000999\n", Footer::unreadable},
        {"length zero", "{}vellaro-update.json 00000000\n", Footer::unreadable},
        {"length over the limit", QByteArray(5000, ' ') + "vellaro-update.json 00004097\n",
         Footer::unreadable},
        {"length not decimal", "{}vellaro-update.json 0000-002\n", Footer::unreadable},
    };
    for (const Case& c : cases) {
        QByteArray found;
        EXPECT_EQ(UpdateManifest::appended(c.tail, &found), c.footer) << c.name;
        if (c.footer == Footer::found) {
            // On success the output must be exactly the manifest bytes, with no image bytes or
            // footer.
            EXPECT_EQ(found, manifest) << c.name;
        }
    }
}

} // namespace
} // namespace vellaro
