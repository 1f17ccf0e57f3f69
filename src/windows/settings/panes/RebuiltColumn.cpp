/*
 * Replaces a column's content wholesale: the old body widget is deleted and the builder fills a
 * new one. Callers set a builder, then call rebuildNow, or rebuildSoon, which queues one rebuild
 * through the event loop; pending_ collapses repeated asks. Across a rebuild the focus is carried
 * by a string key stored as a widget property. focusInBody reads the key, text cursor and ring
 * state from the old body, and giveFocusBack looks for the same key in the new body.
 */
#include "windows/settings/panes/RebuiltColumn.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {

RebuiltColumn::RebuiltColumn(const Pal& pal, int spacing, QWidget* parent)
    : KitWidget(pal, parent), spacing_(spacing) {
    auto* frame = new QVBoxLayout(this);
    // The outer layout only ever holds the current body; spacing_ goes on each body's own layout.
    frame->setContentsMargins(0, 0, 0, 0);
}

void RebuiltColumn::setBuilder(Builder builder) {
    builder_ = std::move(builder);
}

namespace {

constexpr const char* focusKeyProperty = "rebuiltFocusKey";

} // namespace

void RebuiltColumn::setFocusKey(QWidget& control, const QString& key) {
    control.setProperty(focusKeyProperty, key);
}

std::optional<RebuiltColumn::Focus> RebuiltColumn::focusInBody() const {
    // The window's focus widget: kept while another window is active.
    QWidget* focused = window()->focusWidget();
    if (!body_ || !focused || !body_->isAncestorOf(focused))
        return std::nullopt;
    const QString key = focused->property(focusKeyProperty).toString();
    // Only controls the builder marked with a key get the focus back; any other focus is dropped
    // by a rebuild.
    if (key.isEmpty())
        return std::nullopt;
    Focus focus{key};
    if (auto* field = qobject_cast<QLineEdit*>(focused))
        focus.cursor = field->cursorPosition();
    if (auto* control = qobject_cast<KitWidget*>(focused))
        focus.ring = control->showsFocusRing();
    return focus;
}

void RebuiltColumn::giveFocusBack(const Focus& focus) {
    const auto takesFocus = [](const QWidget* w) { return bool(w->focusPolicy() & Qt::TabFocus); };
    // The first control carrying the key wins, so duplicate keys are not told apart.
    for (QWidget* control : body_->findChildren<QWidget*>()) {
        if (control->property(focusKeyProperty).toString() != focus.key)
            continue;
        // A counterpart that cannot be pressed now (an arrow at the end of
        // its list) hands the focus to a neighbour in its row.
        if (!takesFocus(control)) {
            // findChildren is recursive, so the neighbour is the first focusable descendant of the
            // control's parent, in child order. If there is none, nothing gets the focus.
            const QList<QWidget*> row = control->parentWidget()->findChildren<QWidget*>();
            const auto neighbour = std::find_if(row.begin(), row.end(), takesFocus);
            if (neighbour == row.end())
                return;
            control = *neighbour;
        }
        // A cursor of -1 means the old focus was not a text field, so the new field keeps its own
        // position.
        if (auto* field = qobject_cast<QLineEdit*>(control); field && focus.cursor >= 0)
            field->setCursorPosition(focus.cursor);
        // The ring shows again where it showed.
        control->setFocus(focus.ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
        return;
    }
}

void RebuiltColumn::rebuildNow() {
    pending_ = false;
    // Read before the old body goes, while the focused widget still exists.
    const std::optional<Focus> focus = focusInBody();
    if (body_) {
        // A field losing its focus as it goes must not report an edit.
        for (QLineEdit* field : body_->findChildren<QLineEdit*>())
            field->blockSignals(true);
        body_->hide();
        layout()->removeWidget(body_);
        // deleteLater rather than delete, because a rebuild may run inside a handler of a widget
        // in the old body. It is hidden and taken out of the layout now so it never shows beside
        // the new body.
        body_->deleteLater();
    }
    body_ = new KitWidget(pal(), this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing_);
    // Without a builder the new body stays empty.
    if (builder_)
        builder_(*body_, *column);
    layout()->addWidget(body_);
    body_->show();
    if (focus)
        giveFocusBack(*focus);
}

void RebuiltColumn::rebuildSoon() {
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because a direct rebuildNow in the meantime clears pending_; the
            // queued call then does nothing instead of rebuilding twice.
            if (pending_)
                rebuildNow();
        },
        Qt::QueuedConnection);
}

} // namespace vellaro
