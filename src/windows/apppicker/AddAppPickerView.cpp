/*
 * Builds the picker's contents: a search well, a stacked area showing a scanning page until the
 * apps arrive and the list after, and a footer with the count, Cancel and Add. AppPickerModel
 * holds the apps, query and selection, and AppPickerListModel shows its filtered rows in the
 * QListView. User selection flows into the model through selectionChanged(). After each row
 * rebuild, reselect() copies the model's selection back into the view. Add and Cancel only call
 * the callbacks given at construction.
 */
#include "windows/apppicker/AddAppPickerView.h"

#include "features/apps/AppIcons.h"
#include "ui/KitAccentButton.h"
#include "ui/KitPaint.h"
#include "ui/KitTextField.h"
#include "ui/KitTextWell.h"
#include "ui/VelDivider.h"
#include "windows/apppicker/AppPickerListModel.h"
#include "windows/apppicker/AppPickerRowDelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vellaro {

namespace {

constexpr int padding = 12;

QWidget* loadingPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* spinner = new QProgressBar(page);
    spinner->setObjectName(QStringLiteral("scanning"));
    spinner->setRange(0, 0); // indeterminate
    spinner->setMaximumWidth(160);
    spinner->setTextVisible(false);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* words = new QLabel(QStringLiteral("Scanning applications…"), page);
    words->setFont(KitPaint::font(12));
    layout->addWidget(words, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

} // namespace

AddAppPickerView::IconLoader AddAppPickerView::desktopEntryIcon(AppIcons& icons) {
    // The scan read each desktop file's Icon= off the main thread.
    return {[&icons](const InstalledApp& app) {
                return QIcon(QPixmap::fromImage(icons.icon(app.icon)));
            },
            [&icons](QObject* context, std::function<void()> arrived) {
                QObject::connect(&icons, &AppIcons::arrived, context, std::move(arrived));
            }};
}

AddAppPickerView::AddAppPickerView(const Pal& pal, QSet<QString> alreadyPresent, LoadApps loadApps,
                                   std::function<void(const std::vector<InstalledApp>&)> onAdd,
                                   std::function<void()> onCancel, IconLoader icons,
                                   QWidget* parent)
    : QWidget(parent), model_(std::move(alreadyPresent)), loadApps_(std::move(loadApps)),
      onAdd_(std::move(onAdd)), onCancel_(std::move(onCancel)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    search_ = new KitTextWell(
        pal,
        {QStringLiteral("Search installed applications"), 12.5, QStringLiteral("magnifyingglass")},
        this);
    search_->field().setObjectName(QStringLiteral("search"));
    auto* searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(padding, padding, padding, padding);
    searchBox->addWidget(search_);
    layout->addLayout(searchBox);
    layout->addWidget(new VelDivider(pal, this));

    // Page 0 is the scanning page; receive() switches to the list.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(loadingPage(pages_));
    list_ = new QListView(pages_);
    list_->setObjectName(QStringLiteral("apps"));
    list_->setAccessibleName(QStringLiteral("Installed applications"));
    // ExtendedSelection lets Shift and Ctrl pick several apps.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->setIconSize(QSize(22, 22));
    list_->setSpacing(1);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(KitPaint::font(12.5));
    rows_ = new AppPickerListModel(model_, std::move(icons), this);
    list_->setModel(rows_);
    list_->setItemDelegate(new AppPickerRowDelegate(list_));
    pages_->addWidget(list_);
    layout->addWidget(pages_, 1);
    layout->addWidget(new VelDivider(pal, this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(padding, padding / 2, padding / 2, padding / 2);
    // A nested layout takes the outer one's spacing, which is none here.
    footer->setSpacing(padding / 2);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setFont(KitPaint::font(11));
    footer->addWidget(count_);
    footer->addStretch();
    cancel_ =
        new KitAccentButton(pal, KitAccentButton::Style::quiet, QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    addButton_ = new KitAccentButton(pal, KitAccentButton::Style::filled, QString(), this);
    addButton_->setObjectName(QStringLiteral("addButton"));
    footer->addWidget(cancel_);
    footer->addWidget(addButton_);
    layout->addLayout(footer);
    setTabOrder(&search_->field(), list_);
    setTabOrder(list_, cancel_);
    setTabOrder(cancel_, addButton_);

    connect(&search_->field(), &QLineEdit::textChanged, this, &AddAppPickerView::queryChanged);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AddAppPickerView::selectionChanged);
    connect(cancel_, &KitAccentButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    connect(addButton_, &KitAccentButton::clicked, this, &AddAppPickerView::add);
    // WidgetWithChildrenShortcut makes Escape, Return and Enter act only while focus is inside
    // this view. Escape clicks Cancel, so it takes the same onCancel_ path as the button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cancel_, &KitAccentButton::click);
    // Return and Enter both go to add(), which checks canAdd() itself.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* confirm = new QShortcut(QKeySequence(key), this);
        confirm->setContext(Qt::WidgetWithChildrenShortcut);
        connect(confirm, &QShortcut::activated, this, &AddAppPickerView::add);
    }
    // Before any apps load, updateFooter() shows "0 selected" and a disabled "Add App".
    setPal(pal);
    updateFooter();
}

void AddAppPickerView::setPal(const Pal& pal) {
    // findChildren searches all descendants, so kit controls inside child widgets get the palette
    // too. The plain count label is coloured through its QPalette instead.
    for (KitWidget* control : findChildren<KitWidget*>())
        control->setPal(pal);
    QPalette colors = count_->palette();
    colors.setColor(QPalette::WindowText, pal.muted);
    count_->setPalette(colors);
}

// The design size, or what the search, the footer and a few rows need in
// the desktop's font.
QSize AddAppPickerView::sizeHint() const {
    // Each dimension takes the larger value, so a layout minimum of 470×300 gives 470×500.
    return QSize(width, height).expandedTo(minimumSizeHint());
}

AddAppPickerView::~AddAppPickerView() = default;

void AddAppPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the search on every show, but the list is asked for only once. asked_ is set
    // before the call, so showing again while the scan runs does not ask a second time.
    search_->setFocus();
    if (asked_ || !loadApps_)
        return;
    asked_ = true;
    // The QPointer drops the answer if the view was destroyed before the scan answered.
    loadApps_([view = QPointer<AddAppPickerView>(this)](const std::vector<InstalledApp>& apps) {
        if (view)
            view->receive(apps);
    });
}

void AddAppPickerView::receive(const std::vector<InstalledApp>& apps) {
    // The reset brackets the change so the list never reads shownRows() mid-update. After it,
    // reselect() brings back the selection for IDs still listed, and the footer recounts because
    // appsToAdd() depends on the apps.
    rows_->beginChange();
    model_.setApps(apps);
    rows_->endChange();
    pages_->setCurrentWidget(list_);
    reselect();
    updateFooter();
}

void AddAppPickerView::queryChanged(const QString& query) {
    // Resetting the rows clears the view's selection; reselect() puts back each shown row the
    // model still holds as selected.
    rows_->beginChange();
    model_.setQuery(query);
    rows_->endChange();
    reselect();
}

// The view's selection covers only the shown rows; rows filtered out keep
// their place in the model's selection.
void AddAppPickerView::selectionChanged() {
    // While reselect() writes the view's selection from the model, the signals it raises carry
    // nothing new and are ignored.
    if (reselecting_)
        return;
    // Every shown ID is removed, then the view's selected ones are added back, so hidden
    // selections survive. Example: the model holds {a, b}, the query shows a and c, and the user
    // selects c; the result is {b, c}.
    QSet<QString> selection = model_.selection();
    for (int row = 0; row < rows_->rowCount(); ++row)
        selection.remove(rows_->app(row).bundleID);
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        selection.insert(rows_->app(index.row()).bundleID);
    model_.setSelection(std::move(selection));
    updateFooter();
}

void AddAppPickerView::reselect() {
    reselecting_ = true;
    QItemSelection shown;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (model_.selection().contains(rows_->app(row).bundleID))
            shown.select(rows_->index(row), rows_->index(row));
    }
    // ClearAndSelect replaces the view's selection in one step with exactly the shown rows whose
    // IDs the model holds.
    list_->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
    reselecting_ = false;
}

void AddAppPickerView::updateFooter() {
    // The count, the title and the enabled state all come from appsToAdd(). Selecting only
    // already-present apps therefore leaves "0 selected" and Add disabled.
    count_->setText(model_.countText());
    addButton_->setLabel(model_.addButtonTitle());
    addButton_->setEnabled(model_.canAdd());
}

void AddAppPickerView::add() {
    // Return and Enter reach this even while the Add button is disabled, hence the canAdd() check.
    if (!model_.canAdd() || !onAdd_)
        return;
    onAdd_(model_.appsToAdd());
}

} // namespace vellaro
