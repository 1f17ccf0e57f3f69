#pragma once

#include "model/Pal.h"
#include "windows/updates/ReleaseNotes.h"

#include <QWidget>

class QScrollArea;

namespace vellaro {

// The found screen's card: every release's version, date and groups of
// items in a scrolling well 190 px high, or a line saying there are none.
// The notes come from the feed, unsigned: at most `linesShown` lines of at
// most `lineCharacters` each are made, and a last line says how many items
// were left out.
class ReleaseNotesCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 190;
    // Versions, dates, group titles and items together.
    static constexpr int linesShown = 200;
    static constexpr int lineCharacters = 500;

    ReleaseNotesCard(const QList<ReleaseNotes>& notes, const Pal& pal, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* releaseBlock(const ReleaseNotes& notes);
    // Whether another line may be made; counts it.
    bool roomForLine();

    Pal pal_;
    int linesMade_ = 0;
    qsizetype itemsLeftOut_ = 0;
    QScrollArea* scroll_;
};

} // namespace vellaro
