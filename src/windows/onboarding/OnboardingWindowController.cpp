#include "windows/onboarding/OnboardingWindowController.h"

#include "platform/keptfiles/Defaults.h"
#include "platform/session/Appearance.h"
#include "windows/onboarding/Logging.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingShell.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace vellaro {

namespace {

// What the pages are laid out for; a font with taller lines gets more.
constexpr QSize designSize(440, 520);

} // namespace

OnboardingWindowController::OnboardingWindowController(OnboardingRootView::Services services,
                                                       ConsoleWindowFrame::Services frameServices,
                                                       QObject* parent)
    : QObject(parent), s_(services), frameServices_(frameServices) {}

OnboardingWindowController::~OnboardingWindowController() {
    delete window_.data();
}

void OnboardingWindowController::show(bool restart) {
    if (restart)
        s_.defaults.remove(OnboardingProgress::grantDeferredKey);
    if (!window_) {
        const OnboardingStep start =
            restart ? OnboardingStep::welcome
                    : OnboardingProgress::read(s_.defaults).resumeStep(s_.shell.isTrusted());
        rehearsalReached_ = start > OnboardingStep::grant;
        // Centred at every build, so its frame is not kept.
        window_ =
            new ConsoleWindowFrame(frameServices_, {QStringLiteral("Welcome to Vellaro"), QString(),
                                                    designSize, designSize, false});
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // The root view takes the window's palette as it is now; a theme change
        // re-applies the frame's gradient and window scheme at once.
        root_ = new OnboardingRootView(
            window_->pal(), s_, start, [this] { rehearsalReached_ = true; },
            [this] {
                if (window_)
                    window_->close();
            },
            frameServices_.appearance.reduceMotion(), window_);
        scroll_ = window_->holdScrolling(root_);
        // A page that changes (the next one, a reason shown) asks for a new
        // layout: the window grows to fit it.
        root_->installEventFilter(this);
        fitToContent();
    }
    window_->present();
}

QSize OnboardingWindowController::fittingSize(QWidget& content) {
    QSize size = designSize.expandedTo(content.minimumSizeHint());
    if (content.hasHeightForWidth())
        size.setHeight(std::max(size.height(), content.heightForWidth(size.width())));
    return size;
}

void OnboardingWindowController::fitToContent() {
    if (!window_ || !root_ || !scroll_)
        return;
    // Not resizable by hand: its size is its content's, as far as its
    // screen holds it; beyond that the content scrolls, and its scroll bar
    // takes room beside it. It only grows, so a page that needs less does
    // not make the window jump.
    QSize wanted = fittingSize(*root_);
    // The content keeps the size it needs; where the window is smaller it scrolls.
    root_->setMinimumSize(root_->minimumSize().expandedTo(wanted));
    const QSize room = window_->room();
    if (room.isValid() && wanted.height() > room.height())
        wanted.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
    QSize size = window_->size().expandedTo(wanted);
    if (room.isValid())
        size = size.boundedTo(room);
    if (size == window_->minimumSize() && size == window_->maximumSize())
        return;
    window_->setFixedSize(size);
    // Not yet shown: it stays centred, below its title bar.
    if (!window_->isVisible())
        window_->resizeCentred(size);
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the window is destroyed, window_ must not be read.
    if (event->type() == QEvent::LayoutRequest && watched == root_)
        fitToContent();
    return QObject::eventFilter(watched, event);
}

bool OnboardingWindowController::holdsBackDial() const {
    return window_ && window_->isVisible() && !rehearsalReached_;
}

void OnboardingWindowController::bringForward() {
    qCDebug(lcOnboarding) << "setup assistant holds the dial back";
    if (window_)
        window_->present();
}

} // namespace vellaro
