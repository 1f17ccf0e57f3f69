/*
 * Builds a permission explainer's fixed-width layout in the constructor and exposes its labels and
 * buttons for callers to fill. `present()` sizes and places it, and Escape and Return are routed
 * to the cancel and default buttons.
 */
#include "app/shell/ExplainerWindow.h"

#include "model/SymbolCatalog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vellaro {

ExplainerWindow::ExplainerWindow(const QString& windowTitle, const QString& symbol,
                                 const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setWindowTitle(windowTitle);
    // The content width plus a 24-pixel margin on each side gives a fixed 428 pixels; the height
    // follows the contents.
    setFixedWidth(380 + 2 * 24);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(14);
    stack->setAlignment(Qt::AlignHCenter);

    auto* icon = new QLabel(this);
    const qreal ratio = devicePixelRatioF();
    // Rendered at 34 logical pixels times the device pixel ratio (68 pixels at ratio 2) and tagged
    // with that ratio, so it shows at 34 logical pixels, tinted with the palette's highlight
    // colour.
    QImage picture =
        SymbolCatalog::image(symbol, qRound(34 * ratio), palette().color(QPalette::Highlight));
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(QPixmap::fromImage(picture));
    // When the symbol yields no image, the icon row is hidden instead of leaving an empty gap.
    icon->setVisible(!picture.isNull());
    icon->setContentsMargins(0, 6, 0, 0);
    icon->setAlignment(Qt::AlignCenter);
    stack->addWidget(icon);

    auto* heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    // The heading is scaled from the widget's current font, e.g. 10 pt becomes 13.5 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.35);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    stack->addWidget(heading);

    body_ = new QLabel(this);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignCenter);
    body_->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(body_);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignCenter);
    stack->addWidget(status_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    row->addStretch();
    cancel_ = new QPushButton(this);
    default_ = new QPushButton(this);
    default_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(default_);
    row->addStretch();
    stack->addLayout(row);

    link_ = new QPushButton(this);
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    QFont captionFont = link_->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    captionFont.setUnderline(true);
    link_->setFont(captionFont);
    // Starts hidden; callers that need the link fill it and show it.
    link_->hide();
    stack->addWidget(link_, 0, Qt::AlignHCenter);
}

void ExplainerWindow::present() {
    adjustSize();
    // Placed only when not yet shown, so presenting an open window again keeps wherever the user
    // moved it. The screen under the pointer is used, else the primary screen, and with neither
    // the position is left alone.
    if (!isVisible()) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void ExplainerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is consumed even when the cancel button is hidden, so it never reaches the base
        // handler.
        if (cancel_->isVisible())
            cancel_->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (default_->isVisible())
            default_->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace vellaro
