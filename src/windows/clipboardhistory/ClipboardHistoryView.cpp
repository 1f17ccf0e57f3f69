/*
 * Lays out the history window's content and drives its search and highlight. entries_ holds the
 * whole history. refilter derives shown_ from it and the query, then passes shown_ to the model,
 * resets the highlight, and switches between the list and the empty page. The highlight lives in
 * the delegate. Pointer moves over the list viewport and Up and Down in the search field set it
 * through event filters, so neither the list nor the Clear button ever takes focus from the field.
 * Return, or a click, hands the entry to the paste action.
 */
#include "windows/clipboardhistory/ClipboardHistoryView.h"

#include "features/clipboard/ClipboardHistoryFilter.h"
#include "features/clipboard/ClipboardHistoryModel.h"
#include "model/SymbolCatalog.h"
#include "ui/ConsoleWindowFrame.h"
#include "ui/KitPaint.h"
#include "windows/clipboardhistory/ClipboardHistoryRowDelegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {
namespace {

// The rounded well behind the search field.
class SearchWell final : public QWidget {
public:
    using QWidget::QWidget;
    // Set by setPal before the repaint that uses it.
    Pal pal;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel stroke inside the widget with a corner radius of
        // 9.
        KitPaint::fillAndStroke(
            painter, KitPaint::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9),
            pal.well, pal.line);
    }
};

// Renders at points × ratio pixels, then marks the image with the ratio so it shows at `points`
// logical size. For example, 12 points at ratio 2 gives a 24-pixel image.
void setSymbol(QLabel& label, const QString& symbol, double points, const QColor& tint) {
    const qreal ratio = label.devicePixelRatioF();
    QImage image = SymbolCatalog::image(symbol, qRound(points * ratio), tint);
    image.setDevicePixelRatio(ratio);
    label.setPixmap(QPixmap::fromImage(image));
}

// Copies the widget's palette and changes a single role, leaving the other roles as they were.
void setTextColor(QWidget& widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

QColor ClipboardHistoryView::clearColor() {
    // A fixed colour, independent of the palette, so setPal never touches the Clear button.
    return QColor::fromRgbF(0.88f, 0.52f, 0.52f);
}

// model_ is built before delegate_, which takes `*model_`; this relies on model_ being declared
// before delegate_.
ClipboardHistoryView::ClipboardHistoryView(Actions actions, std::function<QDateTime()> now,
                                           QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), model_(new ClipboardHistoryModel(this)),
      delegate_(new ClipboardHistoryRowDelegate(*model_, std::move(now), this)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The window manager draws the title bar, so the header needs no room
    // for buttons drawn over the content.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(9);
    headerSymbol_ = new QLabel(this);
    headerTitle_ = new QLabel(QStringLiteral("CLIPBOARD HISTORY"), this);
    QFont titleFont = KitPaint::font(10, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    headerTitle_->setFont(titleFont);
    clearButton_ = new QPushButton(QStringLiteral("Clear"), this);
    clearButton_->setFlat(true);
    // A button with no focus leaves keyboard focus in the search field after a click.
    clearButton_->setFocusPolicy(Qt::NoFocus);
    clearButton_->setCursor(Qt::PointingHandCursor);
    clearButton_->setFont(KitPaint::font(10.5, QFont::Medium));
    clearButton_->setContentsMargins(0, 0, 0, 0);
    clearButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    setTextColor(*clearButton_, QPalette::ButtonText, clearColor());
    // A missing clear action makes the button do nothing.
    connect(clearButton_, &QPushButton::clicked, this, [this] {
        if (actions_.clear)
            actions_.clear();
    });
    header->addWidget(headerSymbol_);
    header->addWidget(headerTitle_);
    header->addStretch();
    header->addWidget(clearButton_);
    root->addLayout(header);

    auto* well = new SearchWell(this);
    searchWell_ = well;
    auto* search = new QHBoxLayout(well);
    search->setContentsMargins(10, 7, 10, 7);
    search->setSpacing(7);
    searchSymbol_ = new QLabel(well);
    search_ = new QLineEdit(well);
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setFont(KitPaint::font(12));
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Each edit of the query rebuilds the shown list.
    connect(search_, &QLineEdit::textChanged, this, &ClipboardHistoryView::refilter);
    // Up and Down move the highlight from the field, Return pastes it.
    search_->installEventFilter(this);
    search->addWidget(searchSymbol_);
    search->addWidget(search_, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 0, 14, 10);
    searchRow->addWidget(well);
    root->addLayout(searchRow);

    list_ = new QListView(this);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    // The list never holds focus or a selection. Its only highlight is the hovered row that the
    // delegate draws.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    // Tracking makes MouseMove reach the viewport filter without a button held, which is how hover
    // follows the pointer.
    list_->setMouseTracking(true);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The model holds shown_, so the clicked row maps to the entry as filtered.
        if (actions_.paste && index.isValid())
            actions_.paste(model_->entry(index.row()));
    });

    // The line sits 30 points below the list's top; the page's layout holds
    // the space (a label's own margins are lost when the layout places it).
    emptyPage_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(emptyPage_);
    emptyColumn->setContentsMargins(0, 30, 0, 0);
    emptyColumn->setSpacing(0);
    empty_ = new QLabel(emptyPage_);
    empty_->setFont(KitPaint::font(11.5));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch();

    auto* listArea = new QWidget(this);
    // The stack shows one page at a time, the list or the empty line, and refilter chooses between
    // them.
    listStack_ = new QStackedLayout(listArea);
    listStack_->addWidget(list_);
    listStack_->addWidget(emptyPage_);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(12, 0, 12, 14);
    listRow->addWidget(listArea);
    root->addLayout(listRow, 1);

    // Focusing the view puts the focus in the search field.
    setFocusProxy(search_);
    // Runs once before any entries arrive, so the empty page and its text are set from the start.
    refilter();
}

ClipboardHistoryView::~ClipboardHistoryView() = default;

// The view becomes the window's only child, takes the window's palette now, and follows later
// changes.
ClipboardHistoryView* ClipboardHistoryView::fill(ConsoleWindowFrame& window, Actions actions,
                                                 std::function<QDateTime()> now) {
    auto* view = new ClipboardHistoryView(std::move(actions), std::move(now), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->setPal(window.pal());
    connect(&window, &ConsoleWindowFrame::palChanged, view, &ClipboardHistoryView::setPal);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    // A window-wide shortcut, so Escape hides the window whichever child holds focus.
    connect(escape, &QShortcut::activated, &window, &QWidget::hide);
    return view;
}

void ClipboardHistoryView::setEntries(std::vector<ClipboardEntry> entries) {
    entries_ = std::move(entries);
    refilter();
}

void ClipboardHistoryView::setPal(const Pal& pal) {
    delegate_->setPal(pal);
    // searchWell_ is only ever set to the SearchWell built in the constructor, so the cast
    // matches.
    static_cast<SearchWell*>(searchWell_)->pal = pal;
    setSymbol(*headerSymbol_, QStringLiteral("clock.arrow.circlepath"), 12, pal.accent);
    setSymbol(*searchSymbol_, QStringLiteral("magnifyingglass"), 10.5, pal.muted);
    setTextColor(*headerTitle_, QPalette::WindowText, pal.ink);
    setTextColor(*empty_, QPalette::WindowText, pal.muted);
    QPalette field = search_->palette();
    // Transparent bases let the SearchWell and the window behind show through the field and the
    // list.
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, pal.ink);
    field.setColor(QPalette::PlaceholderText, pal.muted);
    field.setColor(QPalette::Highlight, pal.accent);
    search_->setPalette(field);
    QPalette listPalette = list_->palette();
    listPalette.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(listPalette);
    update();
    // The rows are painted in the viewport, which needs its own update.
    list_->viewport()->update();
}

void ClipboardHistoryView::setQuery(const QString& query) {
    search_->setText(query);
}

void ClipboardHistoryView::focusSearch() {
    search_->setFocus(Qt::ActiveWindowFocusReason);
}

void ClipboardHistoryView::setHoveredRow(int row) {
    // Skips the repaint when nothing changed, since every mouse move lands here.
    if (row == delegate_->hoveredRow())
        return;
    delegate_->setHoveredRow(row);
    list_->viewport()->update();
}

int ClipboardHistoryView::hoveredRow() const {
    return delegate_->hoveredRow();
}

void ClipboardHistoryView::moveHighlight(int step) {
    if (shown_.empty())
        return;
    // With 5 rows shown, no highlight (-1) plus 1 gives 0, and -1 minus 1 also clamps to 0. Row 4
    // plus 1 stays at 4.
    const int row = std::clamp(hoveredRow() + step, 0, int(shown_.size()) - 1);
    setHoveredRow(row);
    // Scrolls so the highlighted row stays visible.
    list_->scrollTo(model_->index(row, 0));
}

bool ClipboardHistoryView::handleSearchKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = hoveredRow();
        // refilter keeps shown_ and the model in step, so a row in range is the entry on screen.
        if (row >= 0 && row < int(shown_.size()) && actions_.paste)
            actions_.paste(shown_[std::size_t(row)]);
        return true;
    }
    default:
        // Other keys return false and go on to the line edit as typing.
        return false;
    }
}

bool ClipboardHistoryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        handleSearchKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == list_->viewport()) {
        // Leaving clears the highlight. Below the last row indexAt gives an invalid index, whose
        // row is -1, which also clears it.
        if (event->type() == QEvent::Leave)
            setHoveredRow(-1);
        else if (event->type() == QEvent::MouseMove)
            setHoveredRow(
                list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
    }
    return QWidget::eventFilter(watched, event);
}

void ClipboardHistoryView::refilter() {
    shown_ = filteredHistory(entries_, search_->text());
    empty_->setText(emptyHistoryText(search_->text()));
    // Highlight rows point into the old filtered list, so any change of list resets the highlight.
    setHoveredRow(-1);
    model_->setEntries(shown_);
    // The cast gives the conditional's two branches a common type.
    listStack_->setCurrentWidget(shown_.empty() ? emptyPage_ : static_cast<QWidget*>(list_));
}

} // namespace vellaro
