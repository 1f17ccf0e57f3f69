// The actions section: Empty Trash on its worker while the main thread keeps
// turning, and the refresh the section gets each time the dial opens.
// Prints figures; asserts nothing.
#include "FakeActionServices.h"
#include "features/actions/ActionsProvider.h"
#include "model/SettingsStore.h"
#include "platform/session/Notifications.h"
#include "platform/systemactions/TrashEmptier.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

using namespace vellaro;

// Lays out a trash folder with a files and an info part: folders × filesPerFolder small files
// under files/folder-N/inner, plus one .trashinfo per top folder. With 2000 × 10 this gives the
// 20,000 files the printed line names.
void fillTrash(const QString& trash, int folders, int filesPerFolder) {
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("%1/files/folder-%2/inner").arg(trash).arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            QFile file(QStringLiteral("%1/file-%2.txt").arg(folder).arg(i));
            file.open(QIODevice::WriteOnly);
            file.write("trashed");
        }
        QFile info(QStringLiteral("%1/info/folder-%2.trashinfo").arg(trash).arg(f));
        // mkpath also succeeds when the folder already exists, so repeating it for each folder
        // does no harm.
        QDir().mkpath(trash + QStringLiteral("/info"));
        info.open(QIODevice::WriteOnly);
        info.write("[Trash Info]\nPath=/somewhere\nDeletionDate=2024-05-01T14:03:22\n");
    }
}

void benchEmptyTrash() {
    QTemporaryDir root;
    const QString trash = root.filePath(QStringLiteral("Trash"));
    fillTrash(trash, 2000, 10);

    // The emptier is given the list of trash roots to clear, which here is only the temporary one.
    TrashEmptier emptier([&] { return QStringList{trash}; });
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestStall = 0;
    // A zero timer fires on every turn of the main loop: the gaps are its stalls.
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastTurn);
        lastTurn = now;
    });
    qint64 workerTime = 0;
    TrashEmptier::Result result;
    // The clock starts before the timer, so lastTurn = 0 lines up with the first turn and the
    // first gap is measured from the start.
    clock.start();
    turn.start(0);
    // workerTime is taken when the completion callback runs. Quitting ends the exec below, which
    // returns control to this function for printing.
    emptier.empty([&](TrashEmptier::Result done) {
        workerTime = clock.nsecsElapsed();
        result = done;
        QCoreApplication::quit();
    });
    // While the worker runs, the main loop keeps turning and the zero timer keeps sampling the
    // gaps between turns.
    QCoreApplication::exec();
    std::printf("Empty Trash, 20000 files in 2000 folders: %.1f ms on the worker, %lld removed, "
                "%lld failed; longest main-thread stall %.3f ms\n",
                double(workerTime) / 1e6, static_cast<long long>(result.removed),
                static_cast<long long>(result.failed), double(longestStall) / 1e6);
}

void benchRefresh() {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore store(folder.path(), notifications);
    test::FakeAuthorization authorization;
    test::FakeInputMute input;
    test::FakeKeepAwake keepAwake;
    ActionsProvider provider(store, authorization, input, keepAwake, {});
    constexpr int rounds = 100000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        // Flipping the input state on every round means each refresh sees a value different from
        // the one before.
        input.state = (i % 2) == 0;
        provider.refresh();
    }
    // The elapsed nanoseconds are divided by the rounds and then by 1e3 to give microseconds per
    // refresh.
    const double refresh = double(clock.nsecsElapsed()) / rounds / 1e3;
    clock.restart();
    constexpr int itemRounds = 10000;
    std::size_t count = 0;
    for (int i = 0; i < itemRounds; ++i)
        count += provider.items().size();
    const double items = double(clock.nsecsElapsed()) / itemRounds / 1e3;
    std::printf("Actions section: refresh %.3f us per dial opening (state flipping each time); "
                "items %.2f us for %zu items\n",
                refresh, items, count / itemRounds);
}

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before benchEmptyTrash runs its event loop and its timer.
    QCoreApplication app(argc, argv);
    benchEmptyTrash();
    benchRefresh();
    return 0;
}
