#pragma once

#include "features/dial/RadialMenuView.h"
#include "model/MenuScale.h"
#include "ui/KitWidget.h"

#include <QPointer>

namespace vellaro {

class ConsoleModel;
class ConsoleToastView;
class DialPreviewHandle;
class FloatingLabel;

// The console's preview area: a canvas panel with the user's live dial in
// preview mode on it, the coach mark above and the toast below. Clicks
// select sections, wedge drags reorder and remove them (the dial's own drag
// editing), and every result goes to the console model.
class ConsolePreview : public KitWidget {
    Q_OBJECT
public:
    // The dial widget is at least this square; larger sizes get room for
    // their fans and shadows, because a child widget is clipped.
    static constexpr int previewSide = 384;
    static constexpr double leadingInset = 18;

    // The overlay's size factors times 0.8.
    static double previewScale(MenuScale scale);
    static int dialSide(double scale);
    // The scale the dial is drawn at when its fans may reach room/2 from its
    // centre each way: `wanted`, or less where the room is smaller.
    static double fittedScale(double wanted, QSizeF room);

    ConsolePreview(const Pal& pal, ConsoleModel& model, const RadialMenuView::Services& services,
                   DialPreviewHandle& handle, QWidget* parent = nullptr);
    ~ConsolePreview() override;

    RadialMenuView* dial() const { return dial_; }
    QRectF canvasRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRing() const override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend struct ConsolePreviewTestAccess;

    void selectionChanged();
    void settingsChanged();
    void reloadDial();
    // Rebuilt at `scale`, open, with the model's selection.
    void reloadAt(double scale);
    // The dial's scale and square for the room it has now, then placeChildren.
    void fitDial();
    void placeChildren();
    // What the fans may use: the canvas, less the coach mark's band above
    // and as much below, so the dial stays centred.
    QSizeF dialRoom() const;
    double currentScale() const;
    void showToast();

    ConsoleModel& model_;
    DialPreviewHandle& handle_;
    QPointer<RadialMenuView> dial_;
    FloatingLabel* coach_;
    ConsoleToastView* toast_;
    bool reloadWhenShown_ = false;
};

} // namespace vellaro
