/*
 * Builds the apps section as two RebuiltColumn groups, filled by buildPinned and buildResults from
 * the cached pin list entries_ and the shared SectionPanelState. That state holds the query, the
 * installed apps, the loading flag and an icon cache, and it outlives the pane. Without a source,
 * only an empty PINNED group is made. While shown, the pane observes the data source and requests
 * the installed apps. pin, unpin and move change the source first, then reread its entries and
 * schedule rebuilds.
 */
#include "windows/settings/panes/AppsPane.h"

#include "core/SpaceTrimming.h"
#include "ui/KitPaint.h"
#include "ui/KitTextField.h"
#include "ui/KitTextWell.h"
#include "windows/settings/kit/ChevronButton.h"
#include "windows/settings/kit/PanelNote.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/panes/AllAppsButton.h"
#include "windows/settings/panes/AppMatchButton.h"
#include "windows/settings/panes/AppsPaneFilter.h"
#include "windows/settings/panes/PinnedAppRow.h"
#include "windows/settings/panes/RebuiltColumn.h"
#include "windows/settings/panes/SectionPanelState.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vellaro {

namespace {
constexpr int groupSpacing = 9;
}

AppsPane::AppsPane(const Pal& pal, AppsPaneSource* source, MenuDataSource* dataSource,
                   SectionPanelState& state, Toast toast, QWidget* parent)
    : KitWidget(pal, parent), source_(source), dataSource_(dataSource), state_(state),
      toast_(std::move(toast)), pinned_(new RebuiltColumn(pal, groupSpacing, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(groupSpacing);
    column->addWidget(PanelText::heading(pal, QStringLiteral("PINNED"), this));
    column->addWidget(pinned_);
    pinned_->setBuilder([this](QWidget& body, QVBoxLayout& rows) { buildPinned(body, rows); });
    // Entries are read before the first build because buildPinned only reads entries_.
    if (source_)
        entries_ = source_->pinnedEntries();
    pinned_->rebuildNow();
    if (!source_)
        return;

    // Together with the layout spacing, this makes a 16-pixel gap between the groups.
    column->addSpacing(16 - groupSpacing);
    column->addWidget(PanelText::heading(pal, QStringLiteral("ADD APPS"), this));
    search_ = new KitTextWell(
        pal, {QStringLiteral("Search installed apps"), 11.5, QStringLiteral("magnifyingglass")},
        this);
    search_->field().setText(state_.appQuery);
    allApps_ = new AllAppsButton(pal, this);
    // The loading flag lives in the shared state, so a pane built after the apps have loaded
    // starts active.
    allApps_->setActive(!state_.appsLoading);
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(allApps_);
    column->addLayout(searchRow);
    results_ = new RebuiltColumn(pal, 6, this);
    results_->setBuilder([this](QWidget& body, QVBoxLayout& rows) { buildResults(body, rows); });
    results_->rebuildNow();
    column->addWidget(results_);

    connect(&search_->field(), &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.appQuery = text;
        // The field stays; only the results under it are built again.
        results_->rebuildNow();
    });
    connect(allApps_, &AllAppsButton::clicked, this, &AppsPane::showAllAppsMenu);
    // Icons are looked up off the main thread: rows drawn with a placeholder
    // are drawn again as they come in (the pins through the data source).
    // Some may have come in while no pane was shown.
    state_.appIcons.clear();
    // Clearing the whole cache makes iconOf ask the source again for every row, which replaces
    // placeholders. The rebuild is scheduled rather than run at once.
    source_->whenIconsArrive(this, [this] {
        state_.appIcons.clear();
        results_->rebuildSoon();
    });
}

AppsPane::~AppsPane() = default;

void AppsPane::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    // An active observer_ marks a show not yet followed by a hide, so repeated show events neither
    // observe twice nor reload the apps. With no data source it never becomes active, so every
    // show event reloads.
    if (!source_ || observer_.isActive())
        return;
    if (dataSource_)
        observer_ = ScopedDataSourceObserver(*dataSource_, [this] { pinsChanged(); });
    // Pins may have changed while the pane was hidden, so they are reread here.
    pinsChanged();
    source_->installedApps(this, [this](const std::vector<InstalledApp>& apps) {
        // The result replaces the shared list and clears the shared loading flag, so a pane built
        // later with the same state starts loaded.
        state_.installedApps = apps;
        state_.appsLoading = false;
        allApps_->setActive(true);
        results_->rebuildSoon();
    });
}

void AppsPane::hideEvent(QHideEvent* event) {
    observer_.reset();
    KitWidget::hideEvent(event);
}

void AppsPane::pinsChanged() {
    entries_ = source_->pinnedEntries();
    pinned_->rebuildSoon();
    // Pinned apps leave the matches.
    results_->rebuildSoon();
}

void AppsPane::buildPinned(QWidget& body, QVBoxLayout& column) {
    // A provider without pins (sample sections) lists none.
    if (!source_)
        return;
    if (entries_.empty())
        column.addWidget(new PanelNote(
            pal(), QStringLiteral("Nothing pinned yet — search below and click an app to add it."),
            11.5, &Pal::muted, &body));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const AppsPaneSource::PinnedEntry& entry = entries_[i];
        auto* row = new PinnedAppRow(pal(), entry, i, entries_.size(), &body);
        // A row moved from the keyboard keeps the focus on its arrow.
        RebuiltColumn::setFocusKey(row->upButton(), QStringLiteral("up ") + entry.bundleID);
        RebuiltColumn::setFocusKey(row->downButton(), QStringLiteral("down ") + entry.bundleID);
        column.addWidget(row);
        // The handlers capture the bundle ID rather than the index, because a move changes indices
        // while rows wait for the next rebuild.
        connect(row, &PinnedAppRow::moveRequested, this,
                [this, id = entry.bundleID](int step) { move(id, step); });
        connect(row, &PinnedAppRow::unpinRequested, this,
                [this, id = entry.bundleID, name = entry.name] { unpin(id, name); });
    }
    // With 8 pins the note names the dial's first 7; with 7 or fewer nothing is added.
    const QString note = AppsPaneFilter::dialLimitNote(entries_.size());
    if (!note.isEmpty())
        column.addWidget(new PanelNote(pal(), note, 10.5, &Pal::muted, &body));
}

void AppsPane::buildResults(QWidget& body, QVBoxLayout& column) {
    const QString& query = state_.appQuery;
    // A blank query shows the hint even while loading, so the busy row appears only once something
    // is typed.
    if (trimSpacesAndTabs(query).isEmpty()) {
        column.addWidget(new PanelNote(
            pal(), QStringLiteral("Type to search or browse all — one click pins it to the dial."),
            10.5, &Pal::muted, &body));
        return;
    }
    if (state_.appsLoading) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* spinner = new QProgressBar(&body);
        // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a value.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(16, 6);
        row->addWidget(spinner);
        row->addWidget(new PanelText(pal(), QStringLiteral("Scanning applications…"),
                                     KitPaint::font(11), &Pal::muted, &body),
                       1);
        column.addLayout(row);
        return;
    }
    // Pinned apps are dropped before matching, so the six match slots go to apps that can still be
    // pinned.
    QSet<QString> pinned;
    for (const AppsPaneSource::PinnedEntry& entry : entries_)
        pinned.insert(entry.bundleID);
    const std::vector<InstalledApp> found =
        AppsPaneFilter::matches(AppsPaneFilter::availableApps(state_.installedApps, pinned), query);
    if (found.empty()) {
        column.addWidget(new PanelText(pal(), AppsPaneFilter::noMatchesText(query),
                                       KitPaint::font(11), &Pal::muted, &body));
        return;
    }
    for (const InstalledApp& app : found) {
        auto* button = new AppMatchButton(pal(), app.name, iconOf(app), &body);
        column.addWidget(button);
        // The app is copied into the handler, so a click always pins the app this button shows.
        connect(button, &AppMatchButton::clicked, this, [this, app] { pin(app); });
    }
}

QImage AppsPane::iconOf(const InstalledApp& app) {
    // Icons are cached by bundle ID, null ones included, until the next arrival clears the cache.
    const auto cached = state_.appIcons.constFind(app.bundleID);
    if (cached != state_.appIcons.constEnd())
        return *cached;
    const QImage icon = source_->icon(app);
    state_.appIcons.insert(app.bundleID, icon);
    return icon;
}

void AppsPane::showAllAppsMenu() {
    // The menu has nothing to list before the installed apps arrive; the button is inactive then
    // as well.
    if (!source_ || state_.appsLoading)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QSet<QString> pinned;
    for (const AppsPaneSource::PinnedEntry& entry : entries_)
        pinned.insert(entry.bundleID);
    // Unlike the search, the menu lists every unpinned app, not just six.
    for (const InstalledApp& app : AppsPaneFilter::availableApps(state_.installedApps, pinned)) {
        const QImage icon = iconOf(app);
        QAction* item = menu->addAction(
            icon.isNull() ? QIcon()
                          : QIcon(QPixmap::fromImage(icon.scaled(32, 32, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation))),
            app.name);
        connect(item, &QAction::triggered, this, [this, app] { pin(app); });
    }
    // menu_ is a QPointer, so it reads null once WA_DeleteOnClose deletes the menu.
    menu_ = menu;
    // Never exec(): a nested loop would run the console's events under the menu.
    menu->popup(allApps_->mapToGlobal(QPoint(0, allApps_->height())));
}

// Membership is checked against the source rather than entries_.
void AppsPane::pin(const InstalledApp& app) {
    // Pinning what is pinned changes nothing, so it is not announced, and no
    // undo may take the earlier pin away.
    if (source_->pinnedBundleIDs().contains(app.bundleID))
        return;
    source_->add({app});
    entries_ = source_->pinnedEntries();
    pinned_->rebuildSoon();
    results_->rebuildSoon();
    AppsPaneSource* source = source_;
    // The count is taken after adding, so the eighth pin gets the message about moving it up. The
    // undo captures only the source and the ID, not the pane.
    toast_(AppsPaneFilter::pinToast(app.name, entries_.size()),
           [source, id = app.bundleID] { source->remove(id); });
}

void AppsPane::unpin(const QString& bundleID, const QString& name) {
    const std::vector<AppsPaneSource::PinnedEntry> current = source_->pinnedEntries();
    const auto found =
        std::find_if(current.begin(), current.end(),
                     [&](const AppsPaneSource::PinnedEntry& e) { return e.bundleID == bundleID; });
    if (found == current.end())
        return;
    // The index is found in a fresh list from the source. An empty undo means nothing was removed,
    // so no rebuild or toast follows.
    std::function<void()> undo = source_->removeEntry(found - current.begin());
    if (!undo)
        return;
    entries_ = source_->pinnedEntries();
    pinned_->rebuildSoon();
    results_->rebuildSoon();
    toast_(name + QStringLiteral(" unpinned"), std::move(undo));
}

void AppsPane::move(const QString& bundleID, int step) {
    source_->move(bundleID, step);
    entries_ = source_->pinnedEntries();
    // Reordering leaves the set of pins unchanged, so the matches need no rebuild.
    pinned_->rebuildSoon();
}

} // namespace vellaro
