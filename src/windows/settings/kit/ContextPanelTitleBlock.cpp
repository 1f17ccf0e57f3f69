/*
 * Stacks two PanelText lines with no margins and 1 pixel between them: the title at 15.5 points
 * demibold in ink, and the caption at 10.5 points in muted.
 */
#include "windows/settings/kit/ContextPanelTitleBlock.h"

#include "ui/KitPaint.h"
#include "windows/settings/kit/PanelText.h"

#include <QVBoxLayout>

namespace vellaro {

ContextPanelTitleBlock::ContextPanelTitleBlock(const Pal& pal, const QString& title,
                                               const QString& caption, QWidget* parent)
    : KitWidget(pal, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(
        new PanelText(pal, title, KitPaint::font(15.5, QFont::DemiBold), &Pal::ink, this));
    column->addWidget(new PanelText(pal, caption, KitPaint::font(10.5), &Pal::muted, this));
}

} // namespace vellaro
