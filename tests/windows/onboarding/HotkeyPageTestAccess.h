#pragma once

// What tests read inside the hot key page, which production code has no use for; it
// names this its friend. `inside(page).triggerRowText()`.

#include "windows/onboarding/HotkeyPage.h"

#include "ui/KitAccentButton.h"

#include <QLabel>

namespace vellaro {

struct HotkeyPageTestAccess {
    const HotkeyPage& page;

    // The caps of the hot key, offered in the trigger row or, refused,
    // above the warning.
    QStringList capTexts() const {
        QStringList texts;
        for (QLabel* cap : page.findChildren<QLabel*>(QStringLiteral("keyCap")))
            texts << cap->text();
        return texts;
    }
    bool showsMouseChip() const {
        return page.triggerRow_->findChild<QLabel*>(QStringLiteral("mouseChip")) != nullptr;
    }
    // The trigger row's words in order: only the triggers that work.
    QString triggerRowText() const {
        QStringList words;
        for (QLabel* label : page.triggerRow_->findChildren<QLabel*>())
            words << label->text();
        return words.join(QLatin1Char(' '));
    }
    // What the page says about the grabbed button; empty when it shows none.
    QString mouseNote() const {
        return !page.mouseNote_->isHidden() ? page.mouseNote_->text() : QString();
    }
    QString paragraph() const { return page.paragraph_->text(); }
    bool showsWarning() const { return page.outcome_->findChild<KitAccentButton*>() != nullptr; }
};

inline HotkeyPageTestAccess inside(const HotkeyPage& page) {
    return {page};
}

} // namespace vellaro
