// Times one radial menu's hot key from the outside, Vellaro or a peer (say
// Gnome-Pie), the same way for both, inside an X session
// (scripts/test-session): for each XTest press of Ctrl+Alt+Space, the time
// until a window maps and until the pixels under the pointer change on
// screen, then Escape. Prints the series; asserts nothing.
//
//   peer_latency [--runs N] [--settle-seconds S] [--pace SECONDS] [--over window|root]
//                (--vellaro BINARY | -- PROGRAM [ARGUMENTS...])
//
// Vellaro is started in the session's home with the hot key written to its
// settings and measured once it says it is ready; another program gets
// `--settle-seconds` (default 4) to grab its key and must have its own
// configuration bound to Ctrl+Alt+Space (bench/peer_figures.sh writes one).
// `--pace` is the rest between the menu's close and the next press (default
// 0.3 s), the pointer moving to its new place and then still for the last
// half second of it, as a hand rests; `--over window` opens the menu over a
// white window of another client instead of the bare root.
#include "backdrop_window.h"
#include "latency_figures.h"
#include "pointer_pixel_watch.h"
#include "trigger_probe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr xcb_keysym_t escapeKey = 0xff1b;
// Control_L, Alt_L, space.
const std::vector<xcb_keysym_t> hotKey{0xffe3, 0xffe9, 0x20};

struct Series {
    std::vector<double> mapped;
    std::vector<double> pixels;
    int misses = 0;
};

Series measure(TriggerProbe& probe, PointerPixelWatch& watch, int runs, duration<double> pace) {
    // The pointer is still this long before a press, when the rest allows.
    const duration<double> still = std::min(pace, duration<double>(0.5));
    Series series;
    for (int run = 0; run < runs; ++run) {
        const int x = 400 + (run % 5) * 120;
        const int y = 300 + (run % 3) * 100;
        if (run > 0)
            std::this_thread::sleep_for(pace - still);
        probe.movePointer(x, y);
        std::this_thread::sleep_for(still);
        watch.start(x, y, 2s);
        const auto pressed = TriggerProbe::Clock::now();
        probe.pressKeys(hotKey);
        const auto mapped = probe.waitOtherMapped(2s);
        const auto changed = watch.finish();
        probe.releaseKeys(hotKey);
        if (mapped && changed) {
            series.mapped.push_back(millisecondsBetween(pressed, *mapped));
            series.pixels.push_back(millisecondsBetween(pressed, *changed));
        } else {
            ++series.misses;
            std::fprintf(stderr, "run %d: %s\n", run,
                         !mapped ? "no window mapped" : "no pixel changed at the pointer");
        }
        probe.tap(escapeKey);
        if (mapped && !probe.waitWindowUnmapped(probe.lastMapped(), 2s))
            std::fprintf(stderr, "run %d: Escape did not close the menu\n", run);
    }
    return series;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 30;
    int settleSeconds = 4;
    double paceSeconds = 0.3;
    bool overWindow = false;
    QString vellaro;
    QStringList command;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--") {
            command = args.mid(i + 1);
            break;
        }
        if (i + 1 >= args.size())
            break;
        if (args[i] == "--runs")
            runs = args[++i].toInt();
        else if (args[i] == "--settle-seconds")
            settleSeconds = args[++i].toInt();
        else if (args[i] == "--vellaro")
            vellaro = args[++i];
        else if (args[i] == "--pace")
            paceSeconds = std::clamp(args[++i].toDouble(), 0.0, 3600.0);
        else if (args[i] == "--over")
            overWindow = args[++i] == "window";
    }
    if (vellaro.isEmpty() == command.isEmpty()) {
        std::fputs("usage: peer_latency [--runs N] [--settle-seconds S] [--pace SECONDS] "
                   "[--over window|root] (--vellaro BINARY | -- PROGRAM [ARGUMENTS...])\n",
                   stderr);
        return 64;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("peer_latency: needs an X display; run it inside scripts/test-session\n",
                   stderr);
        return 2;
    }
    if (!vellaro.isEmpty() && !configureSessionHotKey()) {
        std::fputs("peer_latency: cannot write the settings file\n", stderr);
        return 1;
    }
    const QString program = vellaro.isEmpty() ? command.first() : vellaro;
    QProcess menu;
    menu.setProcessChannelMode(QProcess::SeparateChannels);
    menu.start(program, vellaro.isEmpty() ? command.mid(1) : QStringList());
    if (!menu.waitForStarted(5000)) {
        std::fprintf(stderr, "peer_latency: could not start %s\n", qPrintable(program));
        return 1;
    }
    if (!vellaro.isEmpty()) {
        QByteArray log;
        menu.setReadChannel(QProcess::StandardError);
        while (!log.contains("Vellaro ready") && menu.waitForReadyRead(10000))
            log += menu.readAllStandardError();
        if (!log.contains("Vellaro ready")) {
            std::fprintf(stderr, "peer_latency: Vellaro did not get ready:\n%s\n", log.constData());
            return 1;
        }
        std::this_thread::sleep_for(500ms);
    } else {
        std::this_thread::sleep_for(seconds(settleSeconds));
    }

    // Mapped before the probe connects, so its map is not taken for the menu's.
    std::unique_ptr<BackdropWindow> backdrop;
    if (overWindow) {
        backdrop = std::make_unique<BackdropWindow>(100, 100, 1200, 700);
        if (!backdrop->shown()) {
            std::fputs("peer_latency: the window to open over did not show\n", stderr);
            return 1;
        }
    }
    TriggerProbe probe;
    PointerPixelWatch watch;
    if (!probe.connected() || !watch.connected()) {
        std::fputs("peer_latency: no X connection\n", stderr);
        return 1;
    }
    // The first key XTest types reaches a client late on a fresh server.
    probe.tap(0xffe1); // Shift_L
    std::this_thread::sleep_for(500ms);
    const Series series = measure(probe, watch, runs, duration<double>(paceSeconds));

    std::printf("%s: %zu measured, %d missed, %.2f s of rest before each press, over %s\n",
                qPrintable(program), series.pixels.size(), series.misses, paceSeconds,
                overWindow ? "a window" : "the root");
    for (const auto& [name, values] :
         {std::pair{"press to mapped", &series.mapped}, {"press to pixels", &series.pixels}})
        std::printf("  %-16s median %7.2f  p95 %7.2f  max %7.2f ms\n", name,
                    percentile(*values, 0.5), percentile(*values, 0.95), percentile(*values, 1.0));
    menu.terminate();
    if (!menu.waitForFinished(3000))
        menu.kill();
    return 0;
}
