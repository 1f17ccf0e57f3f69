/*
 * Parses the command line into a LaunchRequest and supplies the --help text. The two harness
 * options count only as the first argument with a file after them. Otherwise each argument must be
 * help, version or one of the four action flags, whose bits are ORed together. The first unknown
 * argument turns the request into Usage.
 */
#include "app/shell/LaunchRequest.h"

#include <array>
#include <utility>

namespace vellaro {

namespace {

// Maps each action flag to its bit. Repeating a flag on the line has no further effect, since its
// bit is ORed.
constexpr std::array<std::pair<const char*, LaunchRequest::Action>, 4> kActions{{
    {"--open-settings", LaunchRequest::openSettings},
    {"--setup", LaunchRequest::setup},
    {"--check-for-updates", LaunchRequest::checkForUpdates},
    {"--quit", LaunchRequest::quit},
}};

} // namespace

LaunchRequest LaunchRequest::fromArguments(const QStringList& arguments) {
    LaunchRequest request;
    // With a file given, the harness wins over everything after it. For example, "--spike-match f
    // --quit" ignores --quit.
    if (arguments.size() >= 3) {
        if (arguments[1] == QLatin1String("--spike-capture"))
            return {Mode::SpikeCapture, arguments[2], 0, {}};
        if (arguments[1] == QLatin1String("--spike-match"))
            return {Mode::SpikeMatch, arguments[2], 0, {}};
    }
    // Arguments are checked in order: "--quit --help" gives Help, but "--bogus --help" gives Usage
    // for --bogus.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {Mode::Help, {}, 0, {}};
        if (argument == QLatin1String("--version"))
            return {Mode::Version, {}, 0, {}};
        // Without its file the harness is not asked for: the program starts.
        if (i == 1 && arguments.size() == 2 &&
            (argument == QLatin1String("--spike-capture") ||
             argument == QLatin1String("--spike-match")))
            break;
        bool known = false;
        for (const auto& [name, action] : kActions) {
            if (argument == QLatin1String(name)) {
                request.actions |= action;
                known = true;
            }
        }
        if (!known)
            return {Mode::Usage, {}, 0, argument};
    }
    // No arguments leave Application with actions 0, which forwardedActions turns into opening
    // settings.
    return request;
}

QString LaunchRequest::usage() {
    return QStringLiteral(
        "Usage: vellaro [OPTION...]\n"
        "A radial menu that opens around the mouse pointer.\n"
        "\n"
        "Started again while it runs, Vellaro hands the request to the running copy\n"
        "and exits; without options that opens its settings.\n"
        "\n"
        "  --open-settings         open the settings console\n"
        "  --setup                 open the setup assistant\n"
        "  --check-for-updates     check for a newer version now\n"
        "  --quit                  quit the running copy\n"
        "  --spike-capture FILE    record the open windows to FILE (the window-matching harness)\n"
        "  --spike-match FILE      find the windows recorded in FILE again\n"
        "  -h, --help              show this help and exit\n"
        "  --version               show the version and exit\n");
}

} // namespace vellaro
