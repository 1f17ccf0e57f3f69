#pragma once

#include "ui/KitWidget.h"

namespace vellaro {

// A title over its caption, as the panel's header and section pages show them.
class ContextPanelTitleBlock : public KitWidget {
    Q_OBJECT
public:
    ContextPanelTitleBlock(const Pal& pal, const QString& title, const QString& caption,
                           QWidget* parent = nullptr);
};

} // namespace vellaro
