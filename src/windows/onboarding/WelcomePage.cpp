/*
 * Builds the first page as a vertical stack: a two-part title, one paragraph and a centred Begin
 * button that calls `onDone`. The page keeps no state of its own, so whatever follows is decided
 * by the caller's callback.
 */
#include "windows/onboarding/WelcomePage.h"

#include "ui/KitAccentButton.h"
#include "windows/onboarding/OnboardingKit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellaro {

WelcomePage::WelcomePage(const Pal& pal, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(18);
    layout->addWidget(OnboardingKit::title(QStringLiteral("Everything on your computer,"),
                                           QStringLiteral("around your cursor."), pal));
    layout->addWidget(OnboardingKit::paragraph(
        QStringLiteral("Ninety seconds of setup, then Vellaro disappears behind a single click."),
        pal));
    layout->addWidget(OnboardingKit::primaryButton(QStringLiteral("Begin"), pal, std::move(onDone)),
                      0, Qt::AlignHCenter);
}

} // namespace vellaro
