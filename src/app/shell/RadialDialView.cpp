#include "app/shell/RadialDialView.h"

#include "app/shell/Logging.h"

#include <QGuiApplication>
#include <QScreen>

namespace vellaro {

RadialDialView::RadialDialView(double scale, int side, const RadialMenuView::Services& services)
    : view_(new RadialMenuView(QSize(side, side), scale, false, services)) {}

RadialDialView::~RadialDialView() = default;

double RadialDialView::scale() const {
    return view_ ? view_->scale() : 1.0;
}

bool RadialDialView::contextMenuOpen() const {
    return view_ && view_->contextMenuOpen();
}

void RadialDialView::setOnDismiss(std::function<void()> onDismiss) {
    if (view_)
        view_->onDismiss = std::move(onDismiss);
}

void RadialDialView::send(const MenuEvent& event, const char* name) {
    if (!view_)
        return;
    view_->send(event);
    // Tests and the session check read this line (vellaro.app.debug).
    qCDebug(appLog).noquote() << "dial" << name << "->" << RadialMenuView::describe(view_->state());
}

void RadialDialView::sendOpen() {
    send(MenuEvent::open(), "open");
}
void RadialDialView::sendTriggerReleased() {
    send(MenuEvent::triggerReleased(), "trigger released");
}
void RadialDialView::sendFocusLost() {
    send(MenuEvent::focusLost(), "focus lost");
}

void RadialDialView::pointerAt(QPointF global) {
    if (!view_)
        return;
    view_->pointerAt(view_->mapFromGlobal(global));
    qCDebug(appLog).noquote() << "dial pointer read again ->"
                              << RadialMenuView::describe(view_->state());
}

void RadialDialView::reload() {
    if (view_)
        view_->reload();
}

void RadialDialView::panelDidHide() {
    if (view_)
        view_->panelDidHide();
}

void RadialDialView::warmUp() {
    if (!view_)
        return;
    // The picture of the screen and its blur too, so the threads that make
    // them hold their buffers from the start, as after any opening.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        view_->backdrop().capture(screen, QRect(screen->geometry().topLeft(), view_->size()));
    view_->warmUp();
}

void RadialDialView::prepareToShow(const QRect& globalFrame) {
    if (!view_)
        return;
    QScreen* screen = QGuiApplication::screenAt(globalFrame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a compositor the dial draws the screen behind it itself.
    view_->backdrop().capture(screen, globalFrame);
}

} // namespace vellaro
