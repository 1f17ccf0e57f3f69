// The files and sound sections' costs, printed:
// - a 10,000-bookmark recently-used.xbel (about 5 MB): reading, parsing and
//   picking on the worker, and the longest main-thread slice while a
//   FilesProvider takes the result in;
// - the sound section's refresh when the dial opens.
#include "features/files/FilesProvider.h"
#include "features/sound/SoundProvider.h"
#include "platform/files/RecentlyUsedXbel.h"
#include "support/FakeAudioSystem.h"
#include "support/FakeDesktop.h"
#include "support/XbelFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vellaro;

namespace {

// The history's size, used both to build it and in main's first printed line.
constexpr int bookmarkCount = 10000;

// Every 500th bookmark names a file that exists, the newest first, so the
// pick stats its way through a realistic share of vanished files.
QByteArray generateHistory(const QString& folder) {
    std::vector<test::XbelBookmark> bookmarks;
    // Each bookmark's two times step by 37 and 41 seconds per index, so higher indices are newer;
    // bookmark 500's first time is 18,500 s (5 h 8 min 20 s) after this start.
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < bookmarkCount; ++i) {
        // Paths spread over 40 project folders by i % 40; for example, i = 1234 gives
        // project-34/draft 1234.odt.
        const QString path =
            QStringLiteral("%1/Documents/project-%2/draft %3.odt").arg(folder).arg(i % 40).arg(i);
        // That is 20 real files (indices 0, 500, …, 9500). The folder must exist before the file,
        // or the open cannot create it. Opening for writing leaves an empty file.
        if (i % 500 == 0) {
            QDir().mkpath(QFileInfo(path).path());
            QFile(path).open(QIODevice::WriteOnly);
        }
        // FullyEncoded writes the space in "draft N" as %20. The fourth field is true for each
        // multiple of 97, which is 104 of the bookmarks.
        bookmarks.push_back({QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded),
                             start.addSecs(i * 37).toString(Qt::ISODateWithMs),
                             start.addSecs(i * 41).toString(Qt::ISODateWithMs), i % 97 == 0,
                             QStringLiteral("application/vnd.oasis.opendocument.text")});
    }
    return test::xbelDocument(bookmarks);
}

struct Figures {
    double median;
    double best;
    double worst;
};

// Takes a copy, so sorting leaves the caller's samples alone. It picks index size / 2, which is
// the true median for the odd counts used here: index 7 of 15 and index 4 of 9.
Figures summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// CPU time of the calling thread, in ms: on a busy machine wall time
// mostly measures the other programs.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into one millisecond figure; for example, 2 s and 500,000
    // ns give 2000.5 ms.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the worker's read, parse and pick directly on the calling thread, 15 times, reading the
// file afresh each time. Both wall and CPU figures cover the same steps.
void workerShare(const QString& xbelPath) {
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        QFile file(xbelPath);
        file.open(QIODevice::ReadOnly);
        auto files = readRecentlyUsedXbel(file.readAll());
        const auto picked = FilesProvider::pickRecentFiles(std::move(*files));
        samples.push_back(timer.nsecsElapsed() / 1e6);
        cpuSamples.push_back(threadCpuMs() - cpuStart);
        // A wrong pick size is printed and the run still counts.
        if (picked.size() != FilesProvider::entryLimit)
            std::printf("unexpected pick of %zu\n", picked.size());
    }
    const Figures f = summarise(samples);
    const Figures cpu = summarise(cpuSamples);
    std::printf("recent files, worker: read, parse and pick: median %.1f ms (best %.1f, worst "
                "%.1f; goal < 150 ms); CPU time median %.1f ms (best %.1f)\n",
                f.median, f.best, f.worst, cpu.median, cpu.best);
}

// The main thread's longest uninterrupted slice while providers read the
// history and take the result in (icons loaded on the first one only).
void mainThreadShare(const QString& xbelPath, const QString& home) {
    // One desktop serves all ten providers, so only run 0 pays for loading icons.
    test::FakeDesktop desktop;
    std::vector<double> firstSlices;
    std::vector<double> laterSlices;
    for (int run = 0; run < 10; ++run) {
        // This scheduler never runs what it is given and returns task 0. Only the history read's
        // own posted work reaches the event loop.
        class Idle final : public Scheduler {
        public:
            TimePoint now() const override { return Clock::now(); }
            TaskId schedule(Duration, std::function<void()>) override { return 0; }
            void cancel(TaskId) override {}
        } scheduler;
        FilesProvider provider(desktop, scheduler, xbelPath, [home] {
            return FilesProvider::Folders{home + "/Downloads", home + "/Desktop", home,
                                          std::nullopt};
        });
        double longest = 0;
        // Polls until the provider has taken the result in. Only the processEvents call is timed.
        // The 100 µs sleep lets the worker advance between slices.
        while (provider.isReadingHistory()) {
            QElapsedTimer slice;
            slice.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, slice.nsecsElapsed() / 1e6);
            QThread::usleep(100);
        }
        (run == 0 ? firstSlices : laterSlices).push_back(longest);
    }
    const Figures later = summarise(laterSlices);
    std::printf("recent files, main thread: longest slice %.3f ms with the icons' first load, "
                "median %.3f ms after (worst %.3f; goal < 1 ms)\n",
                firstSlices.front(), later.median, later.worst);
}

void soundRefresh() {
    test::FakeAudioSystem audio;
    for (std::uint32_t i = 0; i < 4; ++i) {
        AudioSink sink;
        sink.index = i;
        sink.name = QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo.%1").arg(i);
        sink.description = QStringLiteral("Built-in Audio Analog Stereo %1").arg(i);
        sink.volume = 0.5;
        sink.formFactor = QStringLiteral("internal");
        sink.activePort = QStringLiteral("analog-output-speaker");
        audio.sinkList.push_back(sink);
    }
    // The second of the four outputs is the default.
    audio.defaultSinkValue = audio.sinkList[1].name;
    SoundProvider sound(audio);
    // Each sample averages 20,000 refreshes, so a single call's few microseconds are not lost to
    // timer resolution. nsecsElapsed / 1e3 / calls gives microseconds per call.
    constexpr int calls = 20000;
    std::vector<double> samples;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            sound.refresh();
        samples.push_back(timer.nsecsElapsed() / 1e3 / calls);
    }
    const Figures f = summarise(samples);
    std::printf("sound, dial-open refresh with 4 outputs: median %.2f us (best %.2f, worst %.2f; "
                "goal < 20 us)\n",
                f.median, f.best, f.worst);
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The temporary home, and the history and files in it, are removed when main returns.
    QTemporaryDir home;
    QDir(home.path()).mkpath("Downloads");
    QDir(home.path()).mkpath("Desktop");
    const QString xbelPath = home.filePath("recently-used.xbel");
    const QByteArray history = generateHistory(home.path());
    QFile file(xbelPath);
    file.open(QIODevice::WriteOnly);
    file.write(history);
    file.close();
    std::printf("history: %d bookmarks, %.1f MB\n", bookmarkCount, history.size() / 1e6);

    workerShare(xbelPath);
    mainThreadShare(xbelPath, home.path());
    soundRefresh();
    return 0;
}
