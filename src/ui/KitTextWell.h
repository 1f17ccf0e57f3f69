#pragma once

#include "ui/KitWidget.h"

namespace vellaro {

class KitTextField;

// The kit's text field on a rounded well, a symbol before it when asked (a
// search's magnifying glass). The well draws the field's focus ring and
// recolours it with the palette. Its height follows the font.
class KitTextWell : public KitWidget {
    Q_OBJECT
public:
    struct Look {
        QString placeholder;
        double points = 11.5;
        QString symbol = {}; // a symbol name; empty: none
    };

    KitTextWell(const Pal& pal, const Look& look, QWidget* parent = nullptr);

    KitTextField& field() const { return *field_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolSide() const;

    Look look_;
    KitTextField* field_;
    Pal styled_; // the palette the field was last coloured with
};

} // namespace vellaro
