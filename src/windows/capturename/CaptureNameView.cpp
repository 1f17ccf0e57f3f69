/*
 * Builds the capture prompt's content and keeps its controls in step with the frame's palette. The
 * constructor lays out the labels, the name well and the buttons, then wires three things: the
 * Capture enable state, the two handlers and palette changes. It then sizes the window to its
 * text. keyPressEvent sends Return and Escape through the buttons' clicks, so keys and mouse take
 * the same path.
 */
#include "windows/capturename/CaptureNameView.h"

#include "core/SpaceTrimming.h"
#include "ui/KitAccentButton.h"
#include "ui/KitPaint.h"
#include "ui/KitTextField.h"
#include "ui/KitTextWell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace vellaro {

namespace {

// Makes a centred label in the given font, owned by `parent`.
QLabel* text(const QString& words, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CaptureNameView::CaptureNameView(const ConsoleWindowFrame::Services& services, const QString& name,
                                 CaptureHandler onCapture, CancelHandler onCancel)
    : ConsoleWindowFrame(services, {QStringLiteral("Capture Workspace"), QString(),
                                    QSize(designWidth, 0), QSize(0, 0), false}) {
    QWidget* content = buildContent(name);
    // The lambdas below keep a reference to this field, which lives inside nameWell_ for as long
    // as the view does.
    KitTextField& field = nameWell_->field();

    // Capture is enabled only while the trimmed text is non-empty. For example, "  \t" leaves it
    // disabled.
    auto updateCapture = [this, &field] {
        capture_->setEnabled(!trimSpacesAndTabs(field.text()).isEmpty());
    };
    connect(&field, &QLineEdit::textChanged, this, updateCapture);
    // Runs once at once, so the state already matches the default name before any typing.
    updateCapture();
    // The name goes out as typed; the caller trims it.
    connect(capture_, &KitAccentButton::clicked, this,
            [&field, onCapture = std::move(onCapture)] { onCapture(field.text()); });
    connect(cancel_, &KitAccentButton::clicked, this,
            [onCancel = std::move(onCancel)] { onCancel(); });
    connect(this, &ConsoleWindowFrame::palChanged, this, &CaptureNameView::followPal);
    // Applies the current palette now; the connection above handles later changes.
    followPal(pal());

    holdScrolling(content);
    // Runs last, once every widget is in the layout, so the measured sizes include them all.
    fitToText(*content);
}

QWidget* CaptureNameView::buildContent(const QString& name) {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);

    heading_ = text(QStringLiteral("Capture the current window setup"),
                    KitPaint::font(13, QFont::DemiBold), content);
    stack->addWidget(heading_);
    explanation_ =
        text(QStringLiteral("Running apps, their windows, positions, and open documents are "
                            "saved so this arrangement can be restored later."),
             KitPaint::font(12), content);
    explanation_->setWordWrap(true);
    stack->addWidget(explanation_);

    nameWell_ = new KitTextWell(pal(), {QStringLiteral("Workspace name"), 13}, content);
    KitTextField& field = nameWell_->field();
    field.setObjectName(QStringLiteral("nameField"));
    field.setText(name);
    // Selecting the default name means the first keystroke replaces it.
    field.selectAll();
    stack->addWidget(nameWell_);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch();
    cancel_ = new KitAccentButton(pal(), KitAccentButton::Style::quiet, QStringLiteral("Cancel"),
                                  content);
    capture_ = new KitAccentButton(pal(), KitAccentButton::Style::filled, QStringLiteral("Capture"),
                                   content);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    capture_->setObjectName(QStringLiteral("captureButton"));
    row->addWidget(cancel_);
    row->addWidget(capture_);
    row->addStretch();
    stack->addLayout(row);

    // Tab moves from the field to Cancel and then to Capture.
    setTabOrder(&field, cancel_);
    setTabOrder(cancel_, capture_);
    field.setFocus();
    return content;
}

void CaptureNameView::followPal(const Pal& pal) {
    // Kit controls take the palette directly. The labels get only their WindowText colour, ink for
    // the heading and muted for the explanation.
    for (KitWidget* control : std::initializer_list<KitWidget*>{nameWell_, cancel_, capture_})
        control->setPal(pal);
    for (auto [label, color] : {std::pair{heading_, pal.ink}, std::pair{explanation_, pal.muted}}) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, color);
        label->setPalette(colors);
    }
}

// As wide as the heading and the buttons need, at least the design width;
// as tall as the wrapped text needs at that width. What the screen cannot
// hold scrolls.
void CaptureNameView::fitToText(QWidget& content) {
    const QSize room = this->room();
    // For example, content whose minimum width is 300 gets 360, the design width. Its height is
    // then the layout's height with the explanation wrapped at 360.
    int width = std::max(designWidth, content.minimumSizeHint().width());
    int height = content.layout()->totalHeightForWidth(width);
    // An invalid room means no screen limit is known, and the measured size stands.
    if (room.isValid()) {
        width = std::min(width, room.width());
        height = std::min(height, room.height());
    }
    setFixedSize(width, height);
}

void CaptureNameView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Clicking the button reuses Cancel's connected handler rather than calling it a second
        // way.
        cancel_->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() does nothing while Capture is disabled.
        capture_->click();
        return;
    default:
        // Any other key goes to the frame's usual handling.
        ConsoleWindowFrame::keyPressEvent(event);
    }
}

} // namespace vellaro
