/*
 * Renders the settings console's context panel for each section kind, plus the clipboard
 * exclusions sheet both empty and filled, and the apps pane filtered by a search. All of it comes
 * in pearl and eclipse, and each picture is saved as a PNG. Each picture goes through
 * renderConsole with sample providers and a prepare step, then a callback. The callback selects
 * the section, drives the pane into the wanted state and returns the widget to grab.
 */
#include "SectionPanelShot.h"

#include "ConsoleShot.h"
#include "SampleActionsSource.h"
#include "SampleAppsSource.h"
#include "SampleClipboardSource.h"
#include "SampleWorkspacesSource.h"
#include "ui/KitTextField.h"
#include "ui/KitTextWell.h"
#include "ui/VelChipButton.h"
#include "windows/settings/console/ConsoleRootView.h"
#include "windows/settings/console/SettingsWindowController.h"
#include "windows/settings/panel/ContextPanel.h"
#include "windows/settings/panes/AppsPane.h"
#include "windows/settings/panes/ClipboardPane.h"
#include "windows/settings/panes/SectionPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>

namespace vellaro::windowshot {

namespace {

// What renderSection does beyond selecting the section: nothing more, open the exclusions sheet,
// or type into the apps search.
enum class Extra { none, sheet, search };

// Kinds outside these four get nullptr.
std::unique_ptr<SectionProvider> sampleProvider(SectionKind kind, int pins) {
    switch (kind) {
    case SectionKind::apps:
        return std::make_unique<SampleAppsSource>(pins);
    case SectionKind::clipboard:
        return std::make_unique<SampleClipboardSource>();
    case SectionKind::actions:
        return std::make_unique<SampleActionsSource>();
    case SectionKind::workspaces:
        return std::make_unique<SampleWorkspacesSource>();
    default:
        return nullptr;
    }
}

QImage renderSection(SectionKind kind, ThemeChoice theme, Extra extra, bool excluded) {
    ConsoleShot shot{ConsoleShot::State::idle, theme, false, 1.0};
    // The search picture pins nine apps instead of three, so the filter has more pinned rows to
    // act on.
    const int pins = extra == Extra::search ? 9 : 3;
    shot.providers = [pins](SectionKind k) { return sampleProvider(k, pins); };
    // Excludes app1, which SampleAppsSource installs, and an ID that no sample source knows, so
    // the sheet lists one of each.
    shot.prepare = [excluded](VellaroSettings& s) {
        if (excluded)
            s.clipboardExcluded = {QStringLiteral("app1"), QStringLiteral("org.example.Gone")};
    };
    return renderConsole(shot, [&](SettingsWindowController& controller) -> QWidget* {
        ConsoleRootView& root = *controller.root();
        root.setSelection(kind);
        // Two rounds of event processing after the selection let queued updates land before the
        // panel's children are looked up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto& panel = *root.findChild<ContextPanel*>();
        SectionPanel& section = panel.sectionBody();
        if (extra == Extra::sheet) {
            // The sheet is opened by emitting the edit chip's clicked signal. The sheet widget
            // itself is returned instead of the panel content.
            VelChipButton& edit = section.clipboardPane()->editChip();
            Q_EMIT edit.clicked();
            QCoreApplication::processEvents();
            return section.exclusionsSheet();
        }
        if (extra == Extra::search) {
            // The text is set on the field directly, and events are then processed before the
            // content is measured.
            section.appsPane()->searchBox()->field().setText(QStringLiteral("ca"));
            QCoreApplication::processEvents();
        }
        QWidget& content = *panel.scrollArea().widget();
        // Grows the scroll area's content to its size-hint height, so the picture holds the whole
        // panel and not just the visible part.
        content.resize(content.width(), content.sizeHint().height());
        QCoreApplication::processEvents();
        return &content;
    });
}

} // namespace

int writeSectionPanelSet(const QString& folder) {
    const std::pair<ThemeChoice, const char*> looks[] = {{ThemeChoice::pearl, "pearl"},
                                                         {ThemeChoice::eclipse, "eclipse"}};
    int written = 0;
    const auto save = [&](const QImage& image, const QString& name) {
        if (image.save(QDir(folder).filePath(name)))
            ++written;
    };
    // Per theme: one picture per section kind, named from the lowercased section title, plus three
    // extras.
    for (const auto& [theme, look] : looks) {
        for (SectionKind kind : allSectionKinds)
            save(renderSection(kind, theme, Extra::none, false),
                 QStringLiteral("section-%1-%2.png")
                     .arg(QLatin1String(look), sectionTitle(kind).toLower()));
        save(renderSection(SectionKind::clipboard, theme, Extra::sheet, false),
             QStringLiteral("section-%1-exclusions-empty.png").arg(QLatin1String(look)));
        save(renderSection(SectionKind::clipboard, theme, Extra::sheet, true),
             QStringLiteral("section-%1-exclusions.png").arg(QLatin1String(look)));
        save(renderSection(SectionKind::apps, theme, Extra::search, false),
             QStringLiteral("section-%1-apps-search.png").arg(QLatin1String(look)));
    }
    return written;
}

} // namespace vellaro::windowshot
