/*
 * Maps each supported screenshot tool to the command line that makes it capture into a given file.
 * desktopTool picks a tool from an XDG_CURRENT_DESKTOP value, and knownTools gives the fallback
 * order. arguments then builds that tool's flags for an area or window capture.
 */
#include "platform/systemactions/ScreenshotCommand.h"

namespace vellaro::ScreenshotCommand {

namespace {

const QString gnome = QStringLiteral("gnome-screenshot");
const QString spectacle = QStringLiteral("spectacle");
const QString xfce = QStringLiteral("xfce4-screenshooter");
const QString scrot = QStringLiteral("scrot");

} // namespace

QStringList knownTools() {
    return {gnome, spectacle, xfce, scrot};
}

QString desktopTool(const QString& currentDesktop) {
    // The value may name several desktops separated by colons. Each is checked in turn, and the
    // first recognised one wins: "ubuntu:GNOME" gives "UBUNTU", which matches nothing, then
    // "GNOME", which picks gnome-screenshot.
    for (const QString& desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = desktop.trimmed().toUpper();
        if (name == QLatin1String("GNOME") || name == QLatin1String("UNITY") ||
            name == QLatin1String("BUDGIE") || name == QLatin1String("CINNAMON"))
            return gnome;
        if (name == QLatin1String("KDE"))
            return spectacle;
        if (name == QLatin1String("XFCE"))
            return xfce;
    }
    return {};
}

std::optional<QStringList> arguments(const QString& tool, ScreenshotArea area,
                                     const QString& path) {
    const bool window = area == ScreenshotArea::window;
    // Every tool is given a file to write, so an empty path yields no command at all.
    if (path.isEmpty())
        return std::nullopt;
    if (tool == gnome)
        return QStringList{window ? QStringLiteral("-w") : QStringLiteral("-a"),
                           QStringLiteral("-f"), path};
    if (tool == spectacle)
        return QStringList{QStringLiteral("-b"), QStringLiteral("-n"),
                           window ? QStringLiteral("-u") : QStringLiteral("-r"),
                           QStringLiteral("-o"), path};
    if (tool == xfce)
        return QStringList{window ? QStringLiteral("-w") : QStringLiteral("-r"),
                           QStringLiteral("-s"), path};
    // scrot: a click picks a window, a drag an area; the file comes last.
    if (tool == scrot)
        return QStringList{QStringLiteral("-s"), path};
    // Reached for any name other than the four known tools.
    return std::nullopt;
}

} // namespace vellaro::ScreenshotCommand
