// Clipboard figures: a poll that finds nothing new, the main thread's
// longest turn while a 4 MiB PNG and a 24 MB line of text are read from
// another program, the dial's clipboard items for that line, and sealing and
// writing five 4 MiB images. Prints numbers; asserts nothing on time. All
// but the last need an X display (scripts/test-session).
#include "ClipboardBenchHistory.h"

#include "features/clipboard/ClipboardProvider.h"
#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/time/QtScheduler.h"
#include "support/ClipboardOwnerProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vellaro;
using Clock = std::chrono::steady_clock;

namespace {

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Runs 1,000,000 polls. The first poll runs outside the timing, so each timed poll finds the count
// unchanged. The total microseconds divided by the rounds gives the cost of one poll.
void benchUnchangedPoll(ClipboardProvider& provider) {
    constexpr int rounds = 1'000'000;
    provider.poll();
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        provider.poll();
    std::printf("poll with an unchanged count: %.4f us per poll\n",
                microseconds(Clock::now() - start) / rounds);
}

void benchLargeRead(X11Pasteboard& pasteboard, ClipboardProvider& provider) {
    const std::size_t before = provider.entries().size();
    // The image is exactly the largest size PasteboardContent accepts, filled with one repeated
    // byte.
    const QByteArray png(PasteboardContent::maximumImageSize, '\x5a');
    // owner lives until the function returns, so the other program keeps the selection for the
    // whole wait.
    auto owner = test::ClipboardOwnerProcess::xclip(png, "image/png");
    Clock::duration longestTurn{};
    const auto start = Clock::now();
    // The wait ends when a new entry appears or after 20 seconds. A read that never lands still
    // prints, with about 20000 ms.
    while (provider.entries().size() == before && Clock::now() - start < std::chrono::seconds(20)) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Each processEvents pass is timed as one turn of the main loop, so the maximum is the
        // longest stall the read caused.
        longestTurn = std::max(longestTurn, Clock::now() - turn);
    }
    std::printf("4 MiB PNG from xclip: recorded after %.1f ms; longest main-thread turn %.3f ms "
                "(change count %lld)\n",
                microseconds(Clock::now() - start) / 1000, microseconds(longestTurn) / 1000,
                static_cast<long long>(pasteboard.changeCount()));
}

// A long text copied by another program: recorded without stalling the
// main thread, and its fan item built and laid out (label and hover
// preview) from a bounded title and preview.
void benchLongText(ClipboardProvider& provider, const char* name, const QByteArray& text,
                   const QString& titleStart) {
    auto owner = test::ClipboardOwnerProcess::xclip(text, "UTF8_STRING");
    Clock::duration longestTurn{};
    const auto start = Clock::now();
    // Recording is judged by the newest entry's title start, not by a count. This lets the two
    // long-text runs share one history.
    auto recorded = [&] {
        return !provider.entries().empty() &&
               provider.entries().front().title.startsWith(titleStart);
    };
    while (!recorded() && Clock::now() - start < std::chrono::seconds(30)) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestTurn = std::max(longestTurn, Clock::now() - turn);
    }
    const auto recordedAfter = Clock::now() - start;
    const auto build = Clock::now();
    // Only building the items is timed here. Measuring the label and the preview is timed on its
    // own below.
    const std::vector<MenuItem> items = provider.items();
    const auto built = Clock::now() - build;
    const QFontMetrics metrics(QApplication::font());
    metrics.horizontalAdvance(QStringLiteral("warm")); // the font is loaded once, not measured
    const auto layout = Clock::now();
    // Both measurements read the second item. With fewer than two items they fall back to a width
    // of 0 and an empty preview.
    const int width = items.size() > 1 ? metrics.horizontalAdvance(items[1].label()) : 0;
    const QString preview =
        items.size() > 1 && items[1].preview ? items[1].preview->text() : QString();
    // The preview is wrapped at 320 px inside a box 10000 px tall, so the returned height shows
    // how tall the hover preview would lay out.
    const QRect previewBox =
        metrics.boundingRect(QRect(0, 0, 320, 10000), Qt::TextWordWrap, preview);
    const auto laidOut = Clock::now() - layout;
    std::printf("%s from xclip: recorded after %.1f ms; longest main-thread turn %.3f ms; "
                "clipboard items built in %.3f ms, the entry's label (%lld code units) and "
                "preview (%lld) laid out in %.3f ms (%d px, %d px high)\n",
                name, microseconds(recordedAfter) / 1000, microseconds(longestTurn) / 1000,
                microseconds(built) / 1000,
                static_cast<long long>(items.size() > 1 ? items[1].label().size() : 0),
                static_cast<long long>(preview.size()), microseconds(laidOut) / 1000, width,
                previewBox.height());
}

void benchSealAndWrite() {
    QTemporaryDir folder;
    FileSecretStore secrets(folder.filePath("keys"), "key");
    SealedHistoryFile file(folder.filePath("clipboard.sealed"), secrets, {});
    std::vector<StoredEntry> records;
    for (int i = 0; i < 5; ++i) {
        StoredEntry record;
        record.kind = StoredEntry::Kind::image;
        record.imageData = QByteArray(PasteboardContent::maximumImageSize, char('a' + i));
        record.imageType = QString::fromLatin1(PasteboardContent::pngType);
        record.title = QStringLiteral("Image");
        records.push_back(record);
    }
    // Because the key already exists after this write, the timed rounds measure only sealing and
    // writing.
    file.write(records); // creates the key
    constexpr int rounds = 5;
    const auto start = Clock::now();
    // Five writes of the same five records; the total divided by the rounds gives milliseconds per
    // write.
    for (int i = 0; i < rounds; ++i)
        file.write(records);
    std::printf("seal and write five 4 MiB images: %.1f ms per write\n",
                microseconds(Clock::now() - start) / rounds / 1000);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The sealing figure needs no display, so it runs first and is printed even when X is missing.
    benchSealAndWrite();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("no X display: the poll and read figures need scripts/test-session\n");
        return 0;
    }
    // The constructor returns only after the clipboard has been read once, so the poll figure
    // starts from a known state.
    ClipboardBenchHistory history;
    benchUnchangedPoll(history.provider);
    benchLargeRead(history.pasteboard, history.provider);
    // 24 MiB of 'j' wrapped in JSON-like text; the {"data" start is what recorded() looks for.
    benchLongText(history.provider, "24 MB line",
                  QByteArray("{\"data\": \"") + QByteArray(24 * 1024 * 1024, 'j') + "\"}",
                  QStringLiteral("{\"data\""));
    // U+0301 takes two bytes in UTF-8, so 5,000,000 marks plus the Z make 10,000,001 bytes in one
    // line.
    benchLongText(history.provider, "One character of 5,000,000 combining marks (10 MB)",
                  "Z" + QString(5'000'000, QChar(0x0301)).toUtf8(), QStringLiteral("Z"));
    return 0;
}
