// Opens and closes the dial many times from the outside (XTest hot key,
// Escape) inside an X session (scripts/test-session) and prints, every 100
// openings, what the process holds: anonymous resident memory, open file
// descriptors and threads. A growth that stays linear over the curve is
// something kept per opening. Asserts nothing.
//
// `--mode fan` opens a section's fan each time instead: two Left arrows to
// the clipboard section of the standard ring, Return, a Right arrow onto the
// first item (a text copied at the start) until its preview card shows,
// Escape back to the ring and Escape again.
#include "process_figures.h"
#include "trigger_probe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr xcb_keysym_t escapeKey = 0xff1b;
constexpr xcb_keysym_t leftKey = 0xff51;
constexpr xcb_keysym_t rightKey = 0xff53;
constexpr xcb_keysym_t returnKey = 0xff0d;

// Hands the clipboard a text for the clipboard section to list; xclip stays
// behind to serve it.
bool copyText(const QByteArray& text) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(5000))
        return false;
    xclip.write(text);
    xclip.closeWriteChannel();
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

// Opens the dial with the hot key and waits for its first paint, so each
// opening draws as a person would see it; whether it mapped.
bool openDial(TriggerProbe& probe, const std::vector<xcb_keysym_t>& hotKey) {
    probe.pressKeys(hotKey);
    const bool mapped = probe.waitMapped(2s).has_value();
    if (mapped)
        probe.waitPainted(2s);
    probe.releaseKeys(hotKey);
    return mapped;
}

// One opening and closing; false when the dial was not seen mapped and
// closed.
bool openPlain(TriggerProbe& probe, const std::vector<xcb_keysym_t>& hotKey) {
    const bool mapped = openDial(probe, hotKey);
    probe.tap(escapeKey);
    return mapped && probe.waitUnmapped(2s);
}

// The same through the clipboard section's fan and its first item's preview
// card; `cards` counts the cards seen.
bool openFan(TriggerProbe& probe, const std::vector<xcb_keysym_t>& hotKey, int& cards) {
    const bool mapped = openDial(probe, hotKey);
    for (xcb_keysym_t key : {leftKey, leftKey, returnKey, rightKey})
        probe.tap(key);
    // The card follows the hover after a delay; its window maps each time.
    if (mapped && probe.waitOtherMapped(2s))
        ++cards;
    probe.tap(escapeKey); // back to the ring
    probe.tap(escapeKey); // and closed
    return mapped && probe.waitUnmapped(2s);
}

void printRow(const char* label, int openings, qint64 pid) {
    const Resident r = residentOf(pid);
    std::printf("%-12s %6d %14ld %8d %8d\n", label, openings, r.anonymous, descriptorsOf(pid),
                threadsOf(pid));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int openings = 2000;
    int every = 100;
    int settleSeconds = 5;
    bool fans = false;
    QString binary = QStringLiteral(VELLARO_BINARY);
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--openings")
            openings = args[i + 1].toInt();
        else if (args[i] == "--every")
            every = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--settle-seconds")
            settleSeconds = args[i + 1].toInt();
        else if (args[i] == "--binary")
            binary = args[i + 1];
        else if (args[i] == "--mode")
            fans = args[i + 1] == QLatin1String("fan");
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("dial_soak: needs an X display; run it inside scripts/test-session\n", stderr);
        return 2;
    }
    if (!configureSessionHotKey()) {
        std::fputs("dial_soak: cannot write the settings file\n", stderr);
        return 1;
    }
    QProcess vellaro;
    vellaro.setProcessChannelMode(QProcess::SeparateChannels);
    vellaro.start(binary, {});
    if (!vellaro.waitForStarted(5000)) {
        std::fprintf(stderr, "dial_soak: could not start %s\n", qPrintable(binary));
        return 1;
    }
    QByteArray log;
    bool ready = false;
    vellaro.setReadChannel(QProcess::StandardError);
    while (!ready && vellaro.waitForReadyRead(10000)) {
        log += vellaro.readAllStandardError();
        ready = log.contains("Vellaro ready");
    }
    if (!ready) {
        std::fprintf(stderr, "dial_soak: Vellaro did not get ready:\n%s\n", log.constData());
        return 1;
    }
    std::this_thread::sleep_for(500ms);
    const qint64 pid = vellaro.processId();
    if (fans) {
        if (!copyText("Vellaro soak: a copied text for the clipboard fan's preview card")) {
            std::fputs("dial_soak: xclip could not copy a text\n", stderr);
            return 1;
        }
        std::this_thread::sleep_for(1s);
    }

    TriggerProbe probe;
    const auto panel = probe.findPanel(5s);
    if (!panel || !probe.watchPanel(*panel)) {
        std::fputs("dial_soak: dial window or XDamage not found\n", stderr);
        return 1;
    }
    const auto hotKey = configuredHotKey();
    std::printf("Vellaro dial soak (%s): %d openings%s\n", qPrintable(binary), openings,
                fans ? " of the clipboard fan with its preview card" : "");
    std::printf("%-12s %6s %14s %8s %8s\n", "", "opened", "anonymous kB", "fds", "threads");
    printRow("start", 0, pid);
    int misses = 0;
    int cards = 0;
    for (int run = 1; run <= openings; ++run) {
        probe.movePointer(400 + (run % 5) * 120, 300 + (run % 3) * 100);
        if (!(fans ? openFan(probe, hotKey, cards) : openPlain(probe, hotKey)))
            ++misses;
        std::this_thread::sleep_for(10ms);
        if (run % every == 0) {
            // Whatever the closing hands back to the heap happens once it is idle.
            std::this_thread::sleep_for(200ms);
            printRow("", run, pid);
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    printRow("settled", openings, pid);
    if (misses)
        std::printf("%d openings not seen mapped and closed\n", misses);
    if (fans)
        std::printf("preview cards seen: %d of %d openings\n", cards, openings);

    vellaro.terminate();
    vellaro.waitForFinished(3000);
    return 0;
}
