#include "model/LogCapture.h"
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/time/QtScheduler.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "support/ClipboardOwnerProcess.h"
#include "support/PromptClipboardOwner.h"
#include "support/WaitUntil.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace vellaro {
namespace {

using test::ClipboardOwnerProcess;
using test::PromptClipboardOwner;
using test::waitUntil;

// No case here is about an owner's time to answer: each answer may take this
// long on a busy machine.
constexpr std::chrono::seconds patientAnswers{30};

// Waits for the content a new owner offers (a change to no owner at all,
// left by the previous test's owner, does not count).
std::optional<PasteboardContent> nextContent(X11Pasteboard& pasteboard, std::int64_t after) {
    const auto offered = [&] {
        return pasteboard.changeCount() > after && pasteboard.content() &&
               pasteboard.content()->changeCount == pasteboard.changeCount() &&
               !pasteboard.content()->types.isEmpty();
    };
    if (!waitUntil(offered))
        return std::nullopt;
    return pasteboard.content();
}

struct OwnerCase {
    const char* name;
    // Whatever owns the clipboard for the case, until it goes.
    std::function<std::shared_ptr<void>()> owner;
    std::function<void(const PasteboardContent&)> check;
};

class X11PasteboardOwners : public testing::TestWithParam<OwnerCase> {};

TEST_P(X11PasteboardOwners, ReadsWhatTheOwnerOffers) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard{scheduler, nullptr, patientAnswers};
    waitUntil([&] { return pasteboard.content().has_value(); });
    const std::int64_t before = pasteboard.changeCount();
    auto owner = GetParam().owner();
    const auto content = nextContent(pasteboard, before);
    ASSERT_TRUE(content) << "no change seen";
    GetParam().check(*content);
}

const QByteArray cap(PasteboardContent::maximumImageSize, '\x5a');
// A minified document: 24 MB without a line break.
const QByteArray oneLongLine =
    QByteArray("{\"data\": \"") + QByteArray(24 * 1024 * 1024, 'j') + "\"}";

// "Z" and five million U+0301: one character of 10 MB.
const QByteArray oneLongCharacter = "Z" + QString(5'000'000, QChar(0x0301)).toUtf8();

// Megabytes come from an owner of our own, in increments sent as soon as
// they are asked for: how fast a real program moves them at load is no
// part of these cases.
std::shared_ptr<void> ownOwner(const char* target, const QByteArray& data) {
    return std::make_shared<PromptClipboardOwner>(target, data);
}

const OwnerCase ownerCases[] = {
    {"Utf8Text", [] { return ClipboardOwnerProcess::xclip("grüße\nzwei", "UTF8_STRING"); },
     [](const PasteboardContent& c) {
         ASSERT_TRUE(c.text);
         EXPECT_EQ(c.text->text(), QString("grüße\nzwei"));
         EXPECT_EQ(c.text->title(), QString("grüße"));
         EXPECT_TRUE(c.files.isEmpty());
     }},
    {"OneLineOf24MegabytesGetsABoundedTitleWhereItIsRead",
     [] { return ownOwner("UTF8_STRING", oneLongLine); },
     [](const PasteboardContent& c) {
         ASSERT_TRUE(c.text);
         EXPECT_EQ(c.text->text().size(), oneLongLine.size());
         EXPECT_EQ(c.text->title(),
                   QString::fromLatin1(oneLongLine.left(CopiedText::titleCharacters)));
         EXPECT_EQ(c.text->preview().size(), CopiedText::previewCharacters);
     }},
    {"OneCharacterOfFiveMillionCombiningMarks",
     [] { return ownOwner("UTF8_STRING", oneLongCharacter); },
     [](const PasteboardContent& c) {
         ASSERT_TRUE(c.text);
         EXPECT_EQ(c.text->text().size(), 5'000'001);
         EXPECT_EQ(c.text->title().size(), CopiedText::unitBound(CopiedText::titleCharacters));
         EXPECT_EQ(c.text->preview().size(), CopiedText::unitBound(CopiedText::previewCharacters));
     }},
    {"Latin1String", [] { return ClipboardOwnerProcess::xclip(QByteArray("caf\xe9"), "STRING"); },
     [](const PasteboardContent& c) {
         ASSERT_TRUE(c.text);
         EXPECT_EQ(c.text->text(), QString("café"));
     }},
    {"FileList",
     [] {
         return ClipboardOwnerProcess::xclip(
             "# copied\r\nfile:///tmp/a.txt\r\nfile:///tmp/b%20c\r\n", "text/uri-list");
     },
     [](const PasteboardContent& c) {
         ASSERT_EQ(c.files.size(), 2);
         EXPECT_EQ(c.files[1].toLocalFile(), "/tmp/b c");
     }},
    {"UriListNotAllFiles",
     [] {
         return ClipboardOwnerProcess::xclip("file:///tmp/a\nhttps://example.org\n",
                                             "text/uri-list");
     },
     [](const PasteboardContent& c) {
         EXPECT_TRUE(c.files.isEmpty());
         EXPECT_FALSE(c.text);
     }},
    {"PngAtTheCapInIncrements", [] { return ownOwner("image/png", cap); },
     [](const PasteboardContent& c) {
         EXPECT_EQ(c.imageType, "public.png");
         ASSERT_TRUE(c.imageData);
         EXPECT_EQ(*c.imageData, cap);
         EXPECT_FALSE(c.imageTooLarge);
     }},
    {"PngOverTheCapIsStopped", [] { return ownOwner("image/png", cap + "!"); },
     [](const PasteboardContent& c) {
         EXPECT_TRUE(c.imageTooLarge);
         EXPECT_FALSE(c.imageData);
     }},
    {"TextWithAConcealedMarker",
     [] {
         return ClipboardOwnerProcess::qtHelper(CLIPBOARD_OWNER, "hunter2",
                                                {"org.nspasteboard.ConcealedType"});
     },
     [](const PasteboardContent& c) {
         EXPECT_TRUE(c.types.contains("org.nspasteboard.ConcealedType"));
         EXPECT_TRUE(c.isConcealed());
         ASSERT_TRUE(c.text);
         EXPECT_EQ(c.text->text(), QString("hunter2"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Owners, X11PasteboardOwners, testing::ValuesIn(ownerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An owner that takes the clipboard and never answers.
class SilentOwner {
public:
    SilentOwner() : connection_(X11Connection::open()) {
        xcb_connection_t* c = connection_.get();
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection_.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, connection_.atoms().atom("CLIPBOARD"), XCB_CURRENT_TIME);
        // A round trip: the server has made it the owner.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

private:
    X11Connection connection_;
};

TEST(X11Pasteboard, AnOwnerThatNeverAnswersLeavesTheMainThreadTurning) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard{scheduler};
    waitUntil([&] { return pasteboard.content().has_value(); });
    const std::int64_t before = pasteboard.changeCount();
    bool contentArrived = false;
    QObject::connect(&pasteboard, &Pasteboard::contentRead, [&] { contentArrived = true; });
    SilentOwner owner;
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));
    // The read is under way on the worker; the main thread still runs its timers.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    ASSERT_TRUE(waitUntil([&] { return timerRan; }));
    EXPECT_FALSE(contentArrived);
    // The read gives up after its time-out with nothing read.
    ASSERT_TRUE(waitUntil([&] { return contentArrived; }));
    EXPECT_TRUE(pasteboard.content()->types.isEmpty());
    EXPECT_FALSE(pasteboard.content()->text);
}

// The owner says the size first (INCR announcing it, as Qt does): the text
// is refused unread. (One that says nothing, as xclip, sends all 70 MB before
// the size is known, which takes a busy machine as long as the read's whole
// bound.)
TEST(X11Pasteboard, ATextOverTheLimitIsLoggedOnceWithItsSize) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard{scheduler, nullptr, patientAnswers};
    waitUntil([&] { return pasteboard.content().has_value(); });
    const std::int64_t before = pasteboard.changeCount();
    test::LogCapture log("vellaro.pasteboard");
    PromptClipboardOwner owner("UTF8_STRING", QByteArray(70'000'000, 'x'), true);
    ASSERT_TRUE(owner.owns());
    const auto content = nextContent(pasteboard, before);
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->text);
    EXPECT_EQ(log.count("66.8 MiB is over the 64.0 MiB limit"), 1)
        << log.lines().join('\n').toStdString();
    // Deleting the size asks for the first chunk; nothing after it is asked for.
    EXPECT_LE(owner.bytesSent(), PromptClipboardOwner::chunkBytes);
}

TEST(X11Pasteboard, OwnWritesAreCountedAtOnceAndServedToOthers) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard{scheduler};
    waitUntil([&] { return pasteboard.content().has_value(); });
    std::vector<std::int64_t> readCounts;
    QObject::connect(&pasteboard, &Pasteboard::contentRead,
                     [&](std::int64_t count) { readCounts.push_back(count); });
    std::vector<std::int64_t> ownCounts;
    // Each write is counted before it returns, and its snapshot is the content.
    auto counted = [&](const std::function<void()>& write) {
        const std::int64_t before = pasteboard.changeCount();
        write();
        EXPECT_EQ(pasteboard.changeCount(), before + 1);
        EXPECT_EQ(pasteboard.content()->changeCount, pasteboard.changeCount());
        ownCounts.push_back(pasteboard.changeCount());
    };

    counted([&] { pasteboard.writeText("own text"); });
    EXPECT_EQ(ClipboardOwnerProcess::readWithXclip("UTF8_STRING"), QByteArray("own text"));

    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/one"), QUrl::fromLocalFile("/tmp/two 2")};
    counted([&] { pasteboard.writeFiles(files); });
    EXPECT_EQ(ClipboardOwnerProcess::readWithXclip("text/uri-list").trimmed().split('\n').size(),
              2);
    EXPECT_EQ(ClipboardOwnerProcess::readWithXclip("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///tmp/one\nfile:///tmp/two%202"));

    counted([&] { pasteboard.writeImage(QByteArray("png bytes"), PasteboardContent::pngType); });
    EXPECT_EQ(ClipboardOwnerProcess::readWithXclip("image/png"), QByteArray("png bytes"));
    for (std::int64_t own : ownCounts)
        EXPECT_EQ(std::ranges::count(readCounts, own), 0) << "own writes are never read back";
}

} // namespace
} // namespace vellaro
