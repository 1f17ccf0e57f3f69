#pragma once

#include "ui/KitWidget.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vellaro {

// A column whose content is built afresh from the current data. A rebuild
// asked for inside a click runs after the click's handler returns, so the
// clicked widget is never deleted under it. The control that had the focus
// (also in a window that is not active) hands it to its counterpart in the
// new content: the builder marks both with the same focus key.
class RebuiltColumn : public KitWidget {
    Q_OBJECT
public:
    using Builder = std::function<void(QWidget& body, QVBoxLayout& column)>;

    RebuiltColumn(const Pal& pal, int spacing, QWidget* parent = nullptr);

    // Names a control of the content for the focus to find again.
    static void setFocusKey(QWidget& control, const QString& key);

    void setBuilder(Builder builder);
    // Replaces the content at once.
    void rebuildNow();
    // Replaces it once control is back in the event loop; repeated asks
    // before then rebuild once.
    void rebuildSoon();
    QWidget* body() const { return body_; }

private:
    struct Focus {
        QString key;
        int cursor = -1; // in a text field
        bool ring = false;
    };
    std::optional<Focus> focusInBody() const;
    void giveFocusBack(const Focus& focus);

    Builder builder_;
    int spacing_;
    QWidget* body_ = nullptr;
    bool pending_ = false;
};

} // namespace vellaro
