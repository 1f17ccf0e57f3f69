// Copies recorded while another program copies at a steady rate: 500
// copies at 100 a second and 5,000 at 500 a second by default (arguments:
// COPIES PER_SECOND), each a new owner change of the CLIPBOARD selection.
// Counts the distinct copies the clipboard read. Prints numbers; needs an X
// display (scripts/test-session).
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/time/QtScheduler.h"
#include "support/MisbehavingClipboardOwner.h"

#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace vellaro;
using test::MisbehavingClipboardOwner;

namespace {

int recordedAt(int copies, int perSecond) {
    QtScheduler scheduler;
    X11Pasteboard pasteboard{scheduler};
    QSet<QString> seen;
    QObject::connect(&pasteboard, &Pasteboard::contentRead, [&] {
        const auto& content = pasteboard.content();
        if (content && content->text && content->text->text().startsWith(QLatin1String("copy ")))
            seen.insert(content->text->text());
    });
    MisbehavingClipboardOwner owner(MisbehavingClipboardOwner::Behaviour::floodsCopies, copies,
                                    perSecond);
    QEventLoop loop;
    QTimer check;
    // Every copy made, then a second for the last reads.
    int quietTicks = 0;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (owner.copiesMade() >= copies && ++quietTicks >= 10)
            loop.quit();
    });
    check.start(100);
    loop.exec();
    return int(seen.size());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("no X display: run it in scripts/test-session\n");
        return 0;
    }
    if (argc > 2) {
        const int copies = std::atoi(argv[1]);
        const int perSecond = std::atoi(argv[2]);
        std::printf("%d copies at %d/s: %d recorded\n", copies, perSecond,
                    recordedAt(copies, perSecond));
        return 0;
    }
    for (const auto& [copies, perSecond] : {std::pair(500, 100), std::pair(5000, 500)})
        std::printf("%d copies at %d/s: %d recorded\n", copies, perSecond,
                    recordedAt(copies, perSecond));
    return 0;
}
