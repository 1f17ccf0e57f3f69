/*
 * Renders the clipboard history window in pearl and eclipse in three states: with rows, with
 * nothing copied, and with a query that matches nothing. Each one is saved as a PNG. Each render
 * gets its own temporary folder for settings and defaults, and a fixed appearance for the desktop.
 * The view's clock is pinned to shotNow, so the relative times on the sample rows come out the
 * same on every run.
 */
#include "HistoryShot.h"

#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "tools/samples/FixedAppearance.h"
#include "ui/ConsoleWindowFrame.h"
#include "windows/clipboardhistory/ClipboardHistoryView.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace vellaro::windowshot {
namespace {

// One fixed instant both stamps the sample entries and serves as the view's clock, so ages such as
// three minutes or two days never drift between runs.
const QDateTime shotNow{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};

std::vector<ClipboardEntry> sampleHistory() {
    using Kind = ClipboardKind;
    // Turns minutes before shotNow into a timestamp: at(60 * 5) is five hours earlier and at(60 *
    // 24 * 2) two days earlier.
    const auto at = [](int minutesAgo) { return shotNow.addSecs(-60 * minutesAgo); };
    return {
        ClipboardEntry::make({Kind::Text{"Quarterly numbers look good, ship on Friday"}},
                             QStringLiteral("Text Editor"), at(0)),
        ClipboardEntry::make({Kind::Url{"https://example.org/releases/4.2"}},
                             QStringLiteral("Firefox"), at(3)),
        ClipboardEntry::make({Kind::Files{{QUrl::fromLocalFile("/home/ada/Report.pdf")}}},
                             QStringLiteral("Files"), at(42)),
        ClipboardEntry::make({Kind::Image{QByteArray("png"), "public.png"}}, std::nullopt,
                             at(60 * 5)),
        ClipboardEntry::make({Kind::Text{"git rebase -i HEAD~3"}}, QStringLiteral("Terminal"),
                             at(60 * 24 * 2)),
    };
}

} // namespace

QImage renderHistory(const HistoryShot& shot) {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore settings(folder.path(), notifications);
    settings.setTheme(shot.theme);
    Defaults defaults(folder.path() + QStringLiteral("/defaults.ini"));
    samples::FixedAppearance appearance(shot.darkDesktop);

    ConsoleWindowFrame window({settings, appearance, defaults},
                              {QStringLiteral("Clipboard History"),
                               ClipboardHistoryWindowController::frameName, QSize(440, 540),
                               QSize(380, 420), false});
    // The view's clock lambda returns shotNow on every call.
    ClipboardHistoryView* view = ClipboardHistoryView::fill(window, {}, [] { return shotNow; });
    // nothingCopied skips the entries entirely. noMatches loads them and then filters with a
    // query.
    if (shot.state != HistoryShot::State::nothingCopied)
        view->setEntries(sampleHistory());
    if (shot.state == HistoryShot::State::noMatches)
        view->setQuery(QStringLiteral("invoice"));
    window.resize(440, 540);
    window.show();
    QCoreApplication::processEvents();
    // Hover is set only after the window is shown and events are processed, and only in the rows
    // state.
    if (shot.state == HistoryShot::State::rows)
        view->setHoveredRow(shot.hoveredRow);
    return window.grab().toImage();
}

int writeHistorySet(const QString& folder) {
    const std::pair<ThemeChoice, const char*> themes[] = {{ThemeChoice::pearl, "pearl"},
                                                          {ThemeChoice::eclipse, "eclipse"}};
    const std::pair<HistoryShot::State, const char*> states[] = {
        {HistoryShot::State::rows, "rows"},
        {HistoryShot::State::nothingCopied, "nothing-copied"},
        {HistoryShot::State::noMatches, "no-matches"}};
    int written = 0;
    for (const auto& [theme, themeName] : themes)
        for (const auto& [state, stateName] : states) {
            const QString file = QDir(folder).filePath(
                QStringLiteral("history-%1-%2.png").arg(themeName, stateName));
            // The desktop is always light here and the pixel ratio is 1, giving six files at most,
            // named history-theme-state.png.
            if (renderHistory({state, theme, false, 1}).save(file))
                ++written;
        }
    return written;
}

} // namespace vellaro::windowshot
