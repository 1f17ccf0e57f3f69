#pragma once

#include "model/Pal.h"

#include <QLineEdit>

namespace vellaro {

// The kit's one-line text field: borderless, in the palette's colours, its
// text plain. Not being edited, a text too long for it ends in an ellipsis.
// Its placeholder is also its name for accessibility tools.
class KitTextField : public QLineEdit {
    Q_OBJECT
public:
    KitTextField(const Pal& pal, const QString& placeholder, double points,
                 QWidget* parent = nullptr);

    // Recolours the text, placeholder and selection.
    void setPal(const Pal& pal);
    // The text as drawn now: whole while focused or when it fits, else elided.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

} // namespace vellaro
