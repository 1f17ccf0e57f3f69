/*
 * Checks how clipboard history records are coded and read back, and how the store treats a sealed
 * file it cannot read. The unreadable-file suite runs once per way of spoiling the sealed bytes.
 * Each such file must load as an empty history, be logged, and be renamed aside at the next save
 * rather than overwritten. The store tests use StoreFixture's temporary folder, fake secret store
 * and manual clock, always in the order load, save, advance the clock, then settle the worker.
 * Codec tests pass StoredEntry values or raw JSON through encodeList, decodeList and
 * ClipboardEntry::fromStored and compare what comes back.
 */
#include "StoreFixture.h"

#include "features/clipboard/ClipboardEntry.h"
#include "model/LogCapture.h"
#include "platform/clipboard/CopiedText.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::StoreFixture;
using test::textRecord;
using test::textsOf;

// One way of spoiling the sealed file; its name becomes the test's suffix through the name
// generator passed to the instantiation.
struct FileCase {
    const char* name;
    // Replaces the sealed file's bytes given the key and a good box.
    std::function<QByteArray(const QByteArray& key)> bytes;
};

// Seals any JSON text, so a case can put a well-sealed but badly shaped document in the file.
QByteArray sealedJson(const QByteArray& key, const QByteArray& json) {
    return *Aead::seal(key, json);
}

// Parameterised suite: the single test below runs once for each FileCase.
class UnreadableFiles : public testing::TestWithParam<FileCase> {};

// Each loads as an empty history, is logged and is moved aside, never overwritten.
TEST_P(UnreadableFiles, LoadEmptyAndAreMovedAsideAtTheNextWrite) {
    StoreFixture f;
    // Writing a good file first creates the stored key, so the cases that seal under it have one
    // to use.
    f.writeFile({textRecord("kept")});
    // The bad bytes are computed once and kept, so the moved-aside file can be compared with them
    // byte for byte.
    const QByteArray bad = GetParam().bytes(*f.secrets->secret());
    {
        QFile file(f.path());
        // Truncate discards the good box entirely, so only the spoiled bytes remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
    }
    {
        // Scoped so its count covers the load alone; the save's messages go to the second capture
        // below.
        test::LogCapture log("vellaro.clipboard-store");
        auto loaded = f.load();
        // settle waits for the worker and pumps events three times, so the load handler has run
        // before `called` is checked.
        f.settle();
        ASSERT_TRUE(loaded->called);
        EXPECT_TRUE(loaded->records.empty());
        EXPECT_EQ(log.count("Clipboard history unreadable; starting fresh"), 1);
    }
    test::LogCapture log("vellaro.persistence");
    // The save waits on the manual clock: advancing one second lets it run, and settle lets the
    // worker finish writing.
    f.store->save({textRecord("new")});
    f.scheduler.advance(1s);
    f.settle();
    // Exactly one file matching the rejected-* pattern must exist, holding the spoiled bytes
    // unchanged, while clipboard.sealed now opens to the new list.
    const QStringList aside =
        QDir(f.root.path()).entryList({"clipboard.sealed.rejected-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile moved(f.root.filePath(aside.first()));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), bad);
    EXPECT_EQ(log.count("Moved the rejected clipboard.sealed aside to"), 1);
    EXPECT_EQ(textsOf(*f.readFile()), QStringList{"new"});
}

// Only the first case yields bytes that are not a sealed box at all; the last five open and fail
// only as JSON or as records.
INSTANTIATE_TEST_SUITE_P(
    Codec, UnreadableFiles,
    testing::Values(
        FileCase{"ShorterThanNonceAndTag", [](const QByteArray&) { return QByteArray(27, 'x'); }},
        FileCase{"OtherKey",
                 [](const QByteArray&) {
                     // Sealed under a fixed key of 32 bytes of 0x01 instead of the stored key, so
                     // opening with the stored key fails.
                     return sealedJson(QByteArray(32, '\x01'), StoredEntry::encodeList({}));
                 }},
        FileCase{"ChangedByte",
                 [](const QByteArray& key) {
                     QByteArray box = sealedJson(key, StoredEntry::encodeList({textRecord("a")}));
                     // XOR with 0x01 flips the lowest bit of the final byte, so the box no longer
                     // matches what was sealed and must not open.
                     box[box.size() - 1] = char(box[box.size() - 1] ^ 0x01);
                     return box;
                 }},
        FileCase{"NotJson", [](const QByteArray& key) { return sealedJson(key, "[{"); }},
        FileCase{"RecordWithoutTitle",
                 [](const QByteArray& key) {
                     // The first record is complete and the second lacks only its title; that one
                     // gap refuses the whole document rather than dropping the record.
                     return sealedJson(key, R"([{"kind":"text","text":"a","title":"a","copiedAt":1},
                                              {"kind":"text","text":"b","copiedAt":2}])");
                 }},
        FileCase{"UnknownKind",
                 [](const QByteArray& key) {
                     // A kind string the decoder does not know also refuses the whole document.
                     return sealedJson(key, R"([{"kind":"rtf","title":"a","copiedAt":1}])");
                 }},
        FileCase{"WrongType",
                 [](const QByteArray& key) {
                     // text holds a number where a string is expected.
                     return sealedJson(key,
                                       R"([{"kind":"text","text":7,"title":"a","copiedAt":1}])");
                 }},
        FileCase{"NotAList",
                 [](const QByteArray& key) {
                     // A single object at the top level where a list is expected.
                     return sealedJson(key, R"({"kind":"text","title":"a","copiedAt":1})");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a missing title, a missing kind-specific field is not a decoding error: decodeList keeps
// all four records, and fromStored drops those it cannot turn into an entry, here an empty path
// list, an image without imageType and a url without text.
TEST(StoredEntry, RecordsMissingWhatTheirKindNeedsAreSkippedAlone) {
    const auto records = StoredEntry::decodeList(R"([
        {"kind":"files","paths":[],"title":"none","copiedAt":1},
        {"kind":"image","imageData":"AAEC","title":"Image","copiedAt":2},
        {"kind":"url","title":"no text","copiedAt":3},
        {"kind":"text","text":"kept","title":"kept","copiedAt":4,"future":{"x":1}}])");
    // The extra "future" key on the last record must not make decoding fail.
    ASSERT_TRUE(records) << "unknown keys are ignored";
    ASSERT_EQ(records->size(), 4u);
    std::vector<ClipboardEntry> entries;
    for (const StoredEntry& record : *records) {
        // fromStored returns an empty optional for a record it cannot use, so only the fourth
        // record survives.
        if (auto entry = ClipboardEntry::fromStored(record))
            entries.push_back(*entry);
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "kept");
}

TEST(StoredEntry, AStoredImageIsDecodedOnlyWhenShownAndNeverPastItsSide) {
    StoredEntry record;
    record.kind = StoredEntry::Kind::image;
    // A GIF of 28 bytes whose logical screen says 4000 x 4000.
    record.imageData =
        QByteArray::fromHex("474946383961a00fa00f0000002c00004c010001000002024401003b");
    record.imageType = "public.png";
    record.title = "Image";
    // Building the entry from the stored image must not decode anything; fileIcon stays null until
    // icon() is asked for.
    const auto entry = ClipboardEntry::fromStored(record);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->fileIcon.isNull()) << "nothing decoded at load";
    // The copy is taken before any decode and shares the pending work with the original, as the
    // equal cacheKey at the end shows.
    const ClipboardEntry copy = *entry;
    // Decoded off the main thread: the symbol shows until it is ready.
    int told = 0;
    // icon(callback) returns a null image while decoding and calls the callback once ready; both
    // callers must be told, so `told` reaches 2.
    EXPECT_TRUE(copy.icon([&] { ++told; }).isNull());
    EXPECT_TRUE(entry->icon([&] { ++told; }).isNull());
    ASSERT_TRUE(test::waitUntil([&] { return told == 2; }));
    // Both sides stay within 512 even though the GIF declares a far larger screen.
    const QImage shown = copy.icon();
    EXPECT_LE(shown.width(), 512);
    EXPECT_LE(shown.height(), 512);
    EXPECT_EQ(entry->icon().cacheKey(), shown.cacheKey()) << "decoded once for every copy";
}

// Other programs name what they copy: a title of any kind stays a title's
// length, whether the entry was just copied or loaded from the history.
TEST(StoredEntry, TitlesOfEveryKindAreBoundedAtCaptureAndAtLoad) {
    // A 20,000-character name with a .pdf suffix, far past any title bound, used both as text and
    // inside a file path.
    const QString longName = QString(20000, 'n') + ".pdf";
    const QString longPath = "/tmp/" + longName;
    // Builds a stored record of the given kind carrying the long name where that kind needs it: in
    // paths for files, in text otherwise.
    auto stored = [&](StoredEntry::Kind kind) {
        StoredEntry record;
        record.kind = kind;
        record.title = longName;
        if (kind == StoredEntry::Kind::files)
            record.paths = QStringList{longPath};
        else
            record.text = longName;
        return record;
    };
    struct Case {
        const char* name;
        std::optional<ClipboardEntry> entry;
    };
    // Three entries go through capture (make) and three through load (fromStored), covering text,
    // url and files each way.
    const Case cases[] = {
        {"a copied text", ClipboardEntry::make(ClipboardKind{ClipboardKind::Text{longName}}, {},
                                               QDateTime::currentDateTimeUtc(), {})},
        {"a copied address", ClipboardEntry::make(ClipboardKind{ClipboardKind::Url{longName}}, {},
                                                  QDateTime::currentDateTimeUtc(), {})},
        {"a copied file",
         ClipboardEntry::make(ClipboardKind{ClipboardKind::Files{{QUrl::fromLocalFile(longPath)}}},
                              {}, QDateTime::currentDateTimeUtc(), {})},
        {"a stored text", ClipboardEntry::fromStored(stored(StoredEntry::Kind::text))},
        {"a stored address", ClipboardEntry::fromStored(stored(StoredEntry::Kind::url))},
        {"a stored file", ClipboardEntry::fromStored(stored(StoredEntry::Kind::files))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.entry);
        // The bound is counted in UTF-16 units by unitBound; a title starting with "nnnn" shows
        // the cut fell at the end of the title, not at its start.
        EXPECT_LE(c.entry->title.size(), CopiedText::unitBound(CopiedText::titleCharacters));
        EXPECT_TRUE(c.entry->title.startsWith("nnnn"));
    }
}

// An image with binary bytes, including a zero byte, and a files record whose paths hold a space
// and a non-ASCII letter are coded together with a plain text record.
TEST(StoredEntry, CodesCompactlyWithoutAbsentKeysAndRoundTrips) {
    StoredEntry image;
    image.kind = StoredEntry::Kind::image;
    image.imageData = QByteArray("\x89PNG\0\xff", 6);
    image.imageType = QStringLiteral("public.png");
    image.title = QStringLiteral("Image");
    image.sourceApp = QStringLiteral("GIMP");
    // copiedAt of 0 is the reference instant itself.
    image.copiedAt = 0;
    StoredEntry files;
    files.kind = StoredEntry::Kind::files;
    files.paths = QStringList{"/tmp/a b.txt", "/tmp/ü.png"};
    files.title = QStringLiteral("2 files");
    files.copiedAt = 12.5;

    const QByteArray json = StoredEntry::encodeList({image, textRecord("t"), files});
    // Compact output has no line breaks and no null values, and the text record's absent sourceApp
    // is left out rather than written as an empty string.
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains("null"));
    EXPECT_FALSE(json.contains("sourceApp\":\"\"")) << json.toStdString();
    // Image bytes are written as a single base64 string; the expected value is the six bytes set
    // above.
    EXPECT_TRUE(json.contains("\"imageData\":\"iVBORwD/\"")) << json.toStdString();

    const auto back = StoredEntry::decodeList(json);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[0].imageData, image.imageData);
    EXPECT_EQ((*back)[0].sourceApp, image.sourceApp);
    // The text record never set sourceApp, so it decodes back as absent.
    EXPECT_FALSE((*back)[1].sourceApp);
    EXPECT_EQ((*back)[2].paths, files.paths);
    // 12.5 checks that fractional seconds are kept exactly.
    EXPECT_EQ((*back)[2].copiedAt, 12.5);
}

TEST(StoredEntry, ImageBytesOfEveryLengthRoundTripAsStandardBase64) {
    // Lengths around the encoder's slices and pieces too.
    for (int length : {0, 1, 2, 3, 4, 5, 256, 49151, 49152, 49153, 300001}) {
        StoredEntry image;
        image.kind = StoredEntry::Kind::image;
        image.imageType = QStringLiteral("public.tiff");
        image.title = QStringLiteral("Image");
        QByteArray bytes;
        // i * 37 + 11 wraps in char; 37 is odd, so from a length of 256 on every byte value
        // appears.
        for (int i = 0; i < length; ++i)
            bytes += char(i * 37 + 11);
        image.imageData = bytes;
        const QByteArray json = StoredEntry::encodeList({image});
        // The expected spelling is QByteArray::toBase64's default, the standard alphabet with '='
        // padding: lengths 1, 2, 4, 5, 49151 and 49153 need padding, while 0, 3 and 49152 (a
        // multiple of 3) need none.
        EXPECT_TRUE(json.contains("\"imageData\":\"" + bytes.toBase64() + "\"")) << length;
        const auto back = StoredEntry::decodeList(json);
        ASSERT_TRUE(back) << length;
        EXPECT_EQ((*back)[0].imageData, bytes) << length;
    }
}

// Images are read straight from the document's bytes where the encoder's
// spelling allows, by the JSON parser elsewhere: the record is the same
// either way, and text that only looks like an image's key stays text.
TEST(StoredEntry, ImagesReadAlikeWhateverTheSpellingAndTextStaysText) {
    // Each case gives a document, the image bytes it must decode to (none when the whole document
    // is refused), and any text the record must keep.
    struct Case {
        const char* name;
        QByteArray json;
        std::optional<QByteArray> image; // none: the document is refused
        QString text;
    };
    // Every image case spells these three bytes as AAEC.
    const QByteArray bytes("\x00\x01\x02", 3);
    const Case cases[] = {
        {"as written",
         R"([{"kind":"image","title":"i","copiedAt":1,"imageData":"AAEC"}])",
         bytes,
         {}},
        {"first key",
         R"([{"imageData":"AAEC","kind":"image","title":"i","copiedAt":1}])",
         bytes,
         {}},
        {"spaced",
         R"([{"kind":"image","title":"i","copiedAt":1, "imageData" : "AAEC"}])",
         bytes,
         {}},
        {"escaped",
         R"([{"kind":"image","title":"i","copiedAt":1,"imageData":"\u0041AEC"}])",
         bytes,
         {}},
        {"malformed",
         R"([{"kind":"image","title":"i","copiedAt":1,"imageData":"A!EC"}])",
         std::nullopt,
         {}},
        {"a text holding the key",
         R"([{"kind":"text","title":"t","copiedAt":1,"text":"x,\"imageData\":\"AAEC\""}])",
         {},
         QStringLiteral("x,\"imageData\":\"AAEC\"")},
        {"an index nothing was taken for",
         R"([{"kind":"image","title":"i","copiedAt":1,"imageData@":0}])",
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = StoredEntry::decodeList(c.json);
        // A refusal is written as no image and no text; the text case has no image but does have
        // text, so it is not refused.
        const bool refused = !c.image && c.text.isEmpty();
        ASSERT_EQ(records.has_value(), !refused);
        if (refused)
            continue;
        ASSERT_EQ(records->size(), 1u);
        // For the text case the expected image is absent, which shows the key inside the string
        // was not read as an image.
        EXPECT_EQ((*records)[0].imageData, c.image);
        if (!c.text.isEmpty())
            EXPECT_EQ((*records)[0].text, c.text);
    }
}

TEST(StoredEntry, CopiedAtCountsFromTheStartOf2001InUtc) {
    // The reference instant that copiedAt counts from, in UTC.
    const QDateTime start(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(StoredEntry::dateFromReference(0), start);
    // 86400.5 seconds is one day plus 500 ms, so the result is the start plus 86,400,500 ms.
    EXPECT_EQ(StoredEntry::dateFromReference(86400.5), start.addMSecs(86400500));
    // Instants before the reference give negative seconds: one minute earlier is -60.
    EXPECT_EQ(StoredEntry::secondsSinceReference(start.addSecs(-60)), -60.0);
}

// Sealing the same list twice gives different file bytes, yet both open to the same records.
TEST(ClipboardStore, TwoWritesOfOneListDifferAndLoadAlike) {
    StoreFixture f;
    // The store is loaded and settled before the first save.
    f.load();
    f.settle();
    const std::vector<StoredEntry> list{textRecord("same")};
    QByteArray first;
    for (int i = 0; i < 2; ++i) {
        f.store->save(list);
        // Each save waits on the manual clock; one second lets it run, and settle lets the worker
        // write.
        f.scheduler.advance(1s);
        f.settle();
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (i == 0)
            first = bytes;
        else
            EXPECT_NE(bytes, first);
        EXPECT_EQ(textsOf(*f.readFile()), QStringList{"same"});
    }
}

} // namespace
} // namespace vellaro
