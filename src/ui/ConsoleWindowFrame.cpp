#include "ui/ConsoleWindowFrame.h"

#include "model/WindowAppearance.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Appearance.h"
#include "ui/GtkThemeVariant.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {

ConsoleWindowFrame::ConsoleWindowFrame(const Services& services, const Look& look, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(services.settings), appearance_(services.appearance),
      autosave_(services.defaults, look.frameName) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (look.maximizable)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(look.title);
    // Popups and dialogs opened from the window take its palette.
    setAttribute(Qt::WA_WindowPropagation);
    placeFirstTime(look);

    observer_ = settings_.addObserver([this] { applyAppearance(); });
    connect(&appearance_, &Appearance::changed, this, &ConsoleWindowFrame::applyAppearance);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ConsoleWindowFrame::saveFrame);
    applyAppearance();
}

ConsoleWindowFrame::~ConsoleWindowFrame() {
    settings_.removeObserver(observer_);
}

QRect ConsoleWindowFrame::fittedFrame(const QRect& frame, const QSize& minimum, const QRect& room) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(room.size()).expandedTo(minimum));
    // Too large even at its minimum: its top-left corner stays in the room.
    fitted.moveLeft(
        std::max(room.left(), std::min(fitted.left(), room.right() - fitted.width() + 1)));
    fitted.moveTop(
        std::max(room.top(), std::min(fitted.top(), room.bottom() - fitted.height() + 1)));
    return fitted;
}

// Within the free area of the screen it opens on (panels excluded), its
// title bar included: a first frame on the screen with the pointer, where
// the person works, a kept one where it was. Never larger than that area:
// what does not fit there scrolls.
void ConsoleWindowFrame::placeFirstTime(const Look& look) {
    const std::optional<QRect> saved =
        autosave_.name().isEmpty() ? std::nullopt : autosave_.savedFrame();
    const QScreen* screen = QGuiApplication::screenAt(saved ? saved->center() : QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize minimum = available.isEmpty()
                              ? look.minimumSize
                              : look.minimumSize.boundedTo(roomBelowTitleBar(available).size());
    setMinimumSize(minimum);
    if (saved) {
        // Kept where the window manager had it, title bar and all, when that
        // still fits; a frame from a larger screen comes in below a title bar.
        setGeometry(available.isEmpty() || available.contains(*saved)
                        ? *saved
                        : fittedFrame(*saved, minimum, roomBelowTitleBar(available)));
        return;
    }
    centreIn(available, look.size.expandedTo(minimum));
}

void ConsoleWindowFrame::centreIn(const QRect& available, const QSize& size) {
    QRect frame(QPoint(), size);
    if (!available.isEmpty()) {
        frame.moveCenter(available.center());
        // move() places the frame the window manager draws, title bar included.
        frame = fittedFrame(frame, minimumSize(),
                            QRect(available.topLeft(), roomBelowTitleBar(available).size()));
    }
    resize(frame.size());
    move(frame.topLeft());
}

void ConsoleWindowFrame::resizeCentred(const QSize& size) {
    const QScreen* shownOn = screen();
    centreIn(shownOn ? shownOn->availableGeometry() : QRect(), size);
}

QRect ConsoleWindowFrame::roomBelowTitleBar(const QRect& available) {
    return available.adjusted(borderAllowance, titleBarAllowance, -borderAllowance,
                              -borderAllowance);
}

QSize ConsoleWindowFrame::room() const {
    const QScreen* shownOn = screen();
    return shownOn ? roomBelowTitleBar(shownOn->availableGeometry()).size() : QSize();
}

QScrollArea* ConsoleWindowFrame::holdScrolling(QWidget* content) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The frame's gradient shows through.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

void ConsoleWindowFrame::applyAppearance() {
    const VellaroSettings& settings = settings_.settings();
    const ColorScheme desktop = appearance_.colorScheme();
    const ColorScheme scheme = WindowAppearance::scheme(settings, desktop);
    const Pal pal = WindowAppearance::pal(settings, desktop);
    // Most settings changes leave the look alone; repolishing costs a frame.
    if (applied_ && pal == pal_ && scheme == scheme_)
        return;
    applied_ = true;
    pal_ = pal;
    scheme_ = scheme;
    setPalette(WindowAppearance::palette(pal_, scheme_));
    setGtkThemeVariant(*this, scheme_);
    update();
    Q_EMIT palChanged(pal_);
}

void ConsoleWindowFrame::present() {
    applyAppearance();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ConsoleWindowFrame::paintBackground(QPainter& painter, const QRect& rect, const Pal& pal) {
    QLinearGradient gradient(0, rect.top(), 0, rect.top() + rect.height());
    gradient.setColorAt(0, pal.bgTop);
    gradient.setColorAt(1, pal.bgBottom);
    painter.fillRect(rect, gradient);
}

bool ConsoleWindowFrame::closeOnEscape(QWidget& window, QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    event.accept();
    // A search typed into a field goes first: the next Escape closes.
    auto* field = qobject_cast<QLineEdit*>(window.focusWidget());
    if (field && !field->isReadOnly() && !field->text().isEmpty()) {
        field->clear();
        return true;
    }
    window.close();
    return true;
}

void ConsoleWindowFrame::keyPressEvent(QKeyEvent* event) {
    if (!closeOnEscape(*this, *event))
        QWidget::keyPressEvent(event);
}

void ConsoleWindowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter, rect(), pal_);
}

void ConsoleWindowFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    // The native window exists from now on.
    setGtkThemeVariant(*this, scheme_);
}

void ConsoleWindowFrame::hideEvent(QHideEvent* event) {
    saveFrame();
    QWidget::hideEvent(event);
}

void ConsoleWindowFrame::saveFrame() {
    if (shown_ && !autosave_.name().isEmpty())
        autosave_.save(geometry());
}

} // namespace vellaro
