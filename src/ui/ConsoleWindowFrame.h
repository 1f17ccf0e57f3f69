#pragma once

#include "model/Pal.h"
#include "model/SettingsStore.h"
#include "platform/keptfiles/FrameAutosave.h"
#include "platform/session/ColorScheme.h"

#include <QWidget>

class QKeyEvent;
class QPainter;
class QScrollArea;

namespace vellaro {

class Appearance;
class Defaults;

// The top-level window of every console-style window (settings console,
// setup assistant, clipboard history, update window, capture prompt, add-apps
// picker): it follows the dial's theme (applied now and again on every
// settings or desktop appearance change, also while hidden), paints the
// palette's top-to-bottom gradient behind its content, and keeps its frame
// in Defaults under its name. It opens inside the free area of a screen at
// any scale. Closing only hides it. Main thread.
class ConsoleWindowFrame : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& settings;
        Appearance& appearance;
        Defaults& defaults;
    };

    struct Look {
        QString title;
        QString frameName; // the Defaults key of the saved frame; empty keeps none
        QSize size;        // the first size, centred, when nothing is saved
        QSize minimumSize; // as far as the screen holds it
        bool maximizable = true;
    };

    ConsoleWindowFrame(const Services& services, const Look& look, QWidget* parent = nullptr);
    ~ConsoleWindowFrame() override;

    const Pal& pal() const { return pal_; }
    ColorScheme scheme() const { return scheme_; }

    // Room kept for the title bar the window manager adds above a window.
    static constexpr int titleBarAllowance = 40;
    // And for the borders it draws on the other sides.
    static constexpr int borderAllowance = 4;
    // `frame` moved and shrunk into `room`, never below `minimum`.
    static QRect fittedFrame(const QRect& frame, const QSize& minimum, const QRect& room);
    // The room a window has on its screen below the title bar: no window is
    // made larger, whatever its content asks.
    QSize room() const;
    // Before the window is first shown: `size`, centred in the free area of
    // its screen with the title bar above it.
    void resizeCentred(const QSize& size);

    // Fills the window with `content` on a scroll area: where the window is
    // smaller than the content's least size, the content scrolls.
    QScrollArea* holdScrolling(QWidget* content);

    // The palette's top-to-bottom gradient the frame paints behind its
    // content, for a console-style window that is not yet held in a frame.
    static void paintBackground(QPainter& painter, const QRect& rect, const Pal& pal);
    // Every console-style window's rule: an Escape that no control inside
    // took clears the text field in focus when it holds text, else closes
    // the window, as its close button does. True when it did either.
    static bool closeOnEscape(QWidget& window, QKeyEvent& event);

    // Applies the appearance, shows the window, un-minimises, raises and
    // activates it.
    void present();
    void applyAppearance();

Q_SIGNALS:
    // The window's palette or scheme changed.
    void palChanged(const vellaro::Pal& pal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeFirstTime(const Look& look);
    void centreIn(const QRect& available, const QSize& size);
    static QRect roomBelowTitleBar(const QRect& available);
    void saveFrame();

    SettingsStore& settings_;
    Appearance& appearance_;
    FrameAutosave autosave_;
    SettingsStore::ObserverToken observer_ = 0;
    Pal pal_;
    ColorScheme scheme_ = ColorScheme::light;
    bool applied_ = false;
    bool shown_ = false; // a frame never shown is not worth keeping
};

} // namespace vellaro
