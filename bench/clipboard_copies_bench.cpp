// Two copies of the program saving one large clipboard history in turn: the
// cost of a save when the file is as this copy left it (not read again), a
// save after the other copy's (read and merged), the merge alone, and the
// load. Usage: vellaro_bench_clipboard_copies [MiB] (200 by default). Prints
// numbers; asserts nothing on time. Needs no display.
#include "FakeSecretStore.h"

#include "features/clipboard/HistoryMerge.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "platform/crypto/Aead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace vellaro;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the callable once and returns the elapsed wall time in milliseconds.
double timed(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return milliseconds(Clock::now() - start);
}

// Fills an image entry with a letter chosen by index mod 26. The first two bytes are set to the
// low and high bytes of the index, so images 0 and 26, which share a letter, still differ.
StoredEntry image(int index, qsizetype size) {
    StoredEntry record;
    record.kind = StoredEntry::Kind::image;
    record.imageType = QStringLiteral("public.png");
    record.imageData = QByteArray(size, char('a' + index % 26));
    record.imageData->data()[0] = char(index);
    record.imageData->data()[1] = char(index >> 8);
    record.title = QStringLiteral("Image %1").arg(index);
    record.copiedAt = 1000 + index;
    return record;
}

// A text entry whose title is its text, with copiedAt set by the caller to order it among the
// images.
StoredEntry text(const QString& what, double at) {
    StoredEntry record;
    record.text = what;
    record.title = what;
    record.copiedAt = at;
    return record;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The size in MiB comes from the first argument. A value that is not a number reads as 0 and
    // gives an empty history.
    const qsizetype mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    constexpr qsizetype imageSize = 4 * 1024 * 1024;
    QTemporaryDir root;
    const QString path = root.filePath("clipboard.sealed");
    // Both fake stores hold the same random key, so each copy can open the file the other sealed.
    const QByteArray key = *Aead::randomBytes(Aead::keySize);
    test::FakeSecretStore secretsA;
    test::FakeSecretStore secretsB;
    secretsA.setSecret(key);
    secretsB.setSecret(key);
    // Both copies use one file path and one lock file, which is what makes a save read and merge
    // the other copy's work.
    SealedHistoryFile copyA(path, secretsA, root.filePath("key.lock"));
    SealedHistoryFile copyB(path, secretsB, root.filePath("key.lock"));

    std::vector<StoredEntry> history;
    // The image count is MiB × 1 MiB / 4 MiB, so 200 gives 50. The loop counts down, so the
    // highest index and latest copiedAt come first.
    for (int i = int(mebibytes * 1024 * 1024 / imageSize) - 1; i >= 0; --i)
        history.push_back(image(i, imageSize));
    std::printf("history: %zu images of 4 MiB\n", history.size());

    const double first = timed([&] { copyA.write(history); });
    std::printf("first write (nothing on disk): %.0f ms, %.0f MB on disk\n", first,
                double(QFileInfo(path).size()) / 1e6);

    // copiedAt 5000 is above every image's 1000 + index, so the new text sorts as the newest.
    history.insert(history.begin(), text(QStringLiteral("a1"), 5000));
    const double unchanged = timed([&] { copyA.write(history); });
    std::printf("save, file as this copy left it (not read again): %.0f ms\n", unchanged);

    std::vector<StoredEntry> theirs;
    const double load = timed([&] { theirs = copyB.load().records; });
    std::printf("load in the other copy: %.0f ms\n", load);

    theirs.insert(theirs.begin(), text(QStringLiteral("b1"), 5001));
    const double afterLoad = timed([&] { copyB.write(theirs); });
    std::printf("the other copy's save (reads and merges the file): %.0f ms\n", afterLoad);

    history.insert(history.begin(), text(QStringLiteral("a2"), 5002));
    const double afterOther = timed([&] { copyA.write(history); });
    std::printf("this copy's save after the other's (reads and merges): %.0f ms\n", afterOther);

    theirs.insert(theirs.begin(), text(QStringLiteral("b2"), 5003));
    const double again = timed([&] { copyB.write(theirs); });
    std::printf("the other copy's next save (reads and merges): %.0f ms\n", again);

    // Each image buffer is rebuilt from its bytes, so fresh shares no image data with history.
    std::vector<StoredEntry> fresh = history;
    for (StoredEntry& record : fresh) {
        if (record.imageData)
            record.imageData = QByteArray(record.imageData->constData(), record.imageData->size());
    }
    MergedHistory merged;
    const double merge = timed([&] {
        // Only the merge call is timed, with fresh passed as the records read back as bytes of
        // their own, as the printed line says.
        merged = mergeHistories({history, history, &history, fresh, {}, std::nullopt});
    });
    std::printf("merge alone, %zu records read back as bytes of their own: %.0f ms\n",
                merged.records.size(), merge);
    return 0;
}
