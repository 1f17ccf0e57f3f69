/*
 * Builds and posts the text about triggers another program holds. tell() drops any trigger already
 * told, builds the text from the rest and marks those told only once a message is really posted.
 * text() is static and keeps no state.
 */
#include "app/shell/RefusedTriggerNotice.h"

#include "app/shell/HintLine.h"
#include "model/MouseButtonText.h"

#include <QStringList>

namespace vellaro {

RefusedTriggerNotice::RefusedTriggerNotice(std::function<void(const QString&)> notify)
    : notify_(std::move(notify)) {}

void RefusedTriggerNotice::tell(const std::optional<HotKeyRefusal>& hotKey,
                                std::optional<int> button) {
    const std::optional<HotKeyRefusal> newKey = hotKeyTold_ ? std::nullopt : hotKey;
    const std::optional<int> newButton = buttonTold_ ? std::nullopt : button;
    const QString message = text(newKey, newButton);
    if (message.isEmpty() || !notify_)
        return;
    // Marked only after a non-empty message with a notifier; with no notifier, nothing counts as
    // told and a later tell() still names it.
    hotKeyTold_ = hotKeyTold_ || newKey.has_value();
    buttonTold_ = buttonTold_ || newButton.has_value();
    notify_(message);
}

QString RefusedTriggerNotice::text(const std::optional<HotKeyRefusal>& hotKey,
                                   std::optional<int> button) {
    QStringList sentences;
    if (hotKey)
        sentences << hotKey->shortcut + HintLine::refusal(hotKey->status) + QLatin1Char('.');
    if (button)
        sentences << QStringLiteral("The ") + MouseButtonText::buttonName(*button) +
                         HintLine::taken() + QLatin1Char('.');
    if (sentences.isEmpty())
        return QString();
    // Without a status area, starting Vellaro again is the way to its settings.
    const QString where = QStringLiteral(
        "in Vellaro's settings: start Vellaro again, or choose Settings… in its status menu.");
    // The closing sentence matches what was refused; the else branch is reached only with a button
    // alone, since an empty list returned above.
    if (hotKey && button)
        sentences << QStringLiteral("Choose other triggers ") + where;
    else if (hotKey)
        sentences << QStringLiteral("Choose another shortcut ") + where;
    else
        sentences << QStringLiteral("Choose another button, or none, ") + where;
    return sentences.join(QLatin1Char(' '));
}

} // namespace vellaro
