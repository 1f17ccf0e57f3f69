/*
 * Turns the wizard's state into the three checklist rows, each with its detail text, dot and chip,
 * and gives each chip its label. The rows depend only on the state passed in, so the same state
 * always yields equal rows.
 */
#include "windows/onboarding/HapticsChecklist.h"

namespace vellaro::HapticsChecklist {

std::array<Row, 3> rows(const HapticsSetupState& s) {
    Row companion{QStringLiteral("Logi Options+"),
                  s.optionsPlusReady
                      ? QStringLiteral("Found on this computer")
                      : QStringLiteral("Logitech's app manages the mouse — install it first"),
                  s.optionsPlusReady ? Dot::done : Dot::neutral,
                  s.optionsPlusReady ? Chip::none : Chip::getOptionsPlus};

    // The answer counts before the folder: a folder alone proves nothing runs.
    Row plugin{QStringLiteral("Haptic Web Plugin"), QString(), Dot::neutral,
               s.connected ? Chip::none : Chip::download};
    // The checks run in order: a connected plug-in wins, then a plug-in folder on disk (waiting
    // dot), and otherwise the plug-in counts as not installed, with a neutral dot.
    if (s.connected) {
        plugin.detail = QStringLiteral("Installed and connected");
        plugin.dot = Dot::done;
    } else if (s.pluginOnDisk) {
        plugin.detail = QStringLiteral("Installed — waiting for Logi's plugin service");
        plugin.dot = Dot::waiting;
    } else {
        plugin.detail =
            QStringLiteral("Download, then double-click the file — Options+ installs it");
    }

    // The tick row is done only after a burst has gone out to a connected plug-in. Its Test chip
    // appears only while the plug-in is connected.
    Row tick{QStringLiteral("Feel a tick"), QString(),
             s.connected && s.burstSent ? Dot::done : Dot::neutral,
             s.connected ? Chip::test : Chip::none};
    if (!s.connected)
        tick.detail = QStringLiteral("Waiting for the plugin…");
    else if (!s.burstSent)
        tick.detail = QStringLiteral("Ready");
    else
        tick.detail = QStringLiteral("4-tick burst sent — feel it?");
    return {companion, plugin, tick};
}

QString chipLabel(Chip chip) {
    switch (chip) {
    case Chip::none:
        return {};
    case Chip::getOptionsPlus:
        return QStringLiteral("Get Options+");
    case Chip::download:
        return QStringLiteral("Download");
    case Chip::test:
        return QStringLiteral("Test");
    }
    // Reached only for a value outside the listed chips; like none, it gives no label.
    return {};
}

} // namespace vellaro::HapticsChecklist
