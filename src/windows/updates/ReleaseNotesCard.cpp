/*
 * Builds the found screen's card of release notes inside a scroll area and paints the rounded well
 * behind it. The constructor adds one block per release while a shared line budget lasts.
 * releaseBlock adds the heading, the group titles and the items, each asking roomForLine first,
 * and every item refused is counted in itemsLeftOut_ for a closing note. Versions, dates, titles
 * and items are cut to lineCharacters by bounded. The labels show plain text, so markup left in
 * feed strings is shown as written.
 */
#include "windows/updates/ReleaseNotesCard.h"

#include "windows/updates/UpdateLabel.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {

namespace {

// The bullet: a 4 px accent dot, 5 px down to sit on the text's first line.
class Bullet : public QWidget {
public:
    Bullet(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
        // 9 px tall to hold the 4 px dot drawn 5 px down.
        setFixedSize(4, 9);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(0, 5, 4, 4));
    }

private:
    QColor color_;
};

// At most `ReleaseNotesCard::lineCharacters`, never half a surrogate pair.
QString bounded(const QString& text) {
    qsizetype keep = ReleaseNotesCard::lineCharacters;
    if (text.size() <= keep)
        return text;
    // When the last kept unit is a high surrogate, one less is kept so its pair is not split; the
    // ellipsis then marks the cut.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QStringLiteral("…");
}

} // namespace

ReleaseNotesCard::ReleaseNotesCard(const QList<ReleaseNotes>& notes, const Pal& pal,
                                   QWidget* parent)
    : QWidget(parent), pal_(pal), scroll_(new QScrollArea(this)) {
    setFixedHeight(cardHeight);
    auto* outer = new QVBoxLayout(this);
    // Inside the rounded outline, scroll bar included.
    outer->setContentsMargins(1, 5, 4, 5);
    outer->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical bar always shown, the viewport keeps the same width whether or not the
    // notes overflow.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(13, 9, 10, 9); // 14 from the card's edges
    column->setSpacing(12);
    for (const ReleaseNotes& release : notes) {
        // A release heading takes one line; once the budget is spent, the whole release is skipped
        // and only its items are counted.
        if (roomForLine()) {
            column->addWidget(releaseBlock(release));
            continue;
        }
        for (const ReleaseNotes::Group& group : release.groups)
            itemsLeftOut_ += group.items.size();
    }
    // For one release of 3 groups of 100 items: heading 1, title 1, items 100, title 1, items 97
    // reach 200 lines, so 3 items of group two and all 100 of group three give 103.
    if (itemsLeftOut_ > 0)
        column->addWidget(makeUpdateLabel(
            QCoreApplication::translate("UpdateWindow", "%1 more items are not shown.")
                .arg(itemsLeftOut_),
            11.5, QFont::Normal, pal.muted));
    // Checked over all notes, not over what fit the budget, so the "no release notes" line appears
    // only when no release has a group at all.
    const bool anyGroup = std::any_of(notes.begin(), notes.end(), [](const ReleaseNotes& entry) {
        return !entry.groups.isEmpty();
    });
    if (!anyGroup) {
        auto* none = makeUpdateLabel(
            QCoreApplication::translate("UpdateWindow", "No release notes for this update."), 11.5,
            QFont::Normal, pal.muted);
        column->addWidget(none);
    }
    // The stretch keeps the blocks at the top when they are shorter than the well.
    column->addStretch(1);
    scroll_->setWidget(content);
    // setWidget() turns the content's background on; the card paints it.
    content->setAutoFillBackground(false);
}

QWidget* ReleaseNotesCard::releaseBlock(const ReleaseNotes& release) {
    auto* block = new QWidget;
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // The version is in the system fixed-width font, bold, at 12 pt, in the accent colour.
    auto* version = makeUpdateLabel(bounded(release.version), 12, QFont::Bold, pal_.accent);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(12);
    mono.setBold(true);
    version->setFont(mono);
    heading->addWidget(version);
    if (release.date)
        heading->addWidget(
            makeUpdateLabel(bounded(*release.date), 10.5, QFont::Normal, pal_.muted));
    heading->addStretch(1);
    stack->addLayout(heading);

    for (const ReleaseNotes::Group& group : release.groups) {
        // A group whose title gets no line is skipped whole and all its items counted; a title
        // that fits may still lose items below it.
        if (!roomForLine()) {
            itemsLeftOut_ += group.items.size();
            continue;
        }
        auto* groupStack = new QVBoxLayout;
        groupStack->setSpacing(3);
        // Titles are cut first, then upper-cased, with letters spaced 1.4 px apart.
        auto* title = makeUpdateLabel(bounded(group.title).toUpper(), 9, QFont::Bold, pal_.muted);
        QFont spaced = title->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
        title->setFont(spaced);
        groupStack->addWidget(title);
        for (const QString& item : group.items) {
            if (!roomForLine()) {
                ++itemsLeftOut_;
                continue;
            }
            auto* row = new QHBoxLayout;
            row->setSpacing(7);
            // Top-aligned so the dot stays beside the first line of a wrapped item.
            row->addWidget(new Bullet(pal_.accent, block), 0, Qt::AlignTop);
            auto* text = makeUpdateLabel(bounded(item), 11.5, QFont::Normal, pal_.ink);
            text->setWordWrap(true);
            row->addWidget(text, 1);
            groupStack->addLayout(row);
        }
        stack->addLayout(groupStack);
    }
    return block;
}

// Every call that returns true spends one of linesShown lines, so it is only called for a line
// that will then be made.
bool ReleaseNotesCard::roomForLine() {
    if (linesMade_ >= linesShown)
        return false;
    ++linesMade_;
    return true;
}

void ReleaseNotesCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(pal_.well);
    painter.setPen(QPen(pal_.line, 1));
    // A radius-11 outline on half-pixel insets, so the 1 px pen falls on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}

} // namespace vellaro
