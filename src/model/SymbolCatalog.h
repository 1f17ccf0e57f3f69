#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace vellaro {

// Symbol names, as stored in items and settings, turned into pictures: a
// freedesktop icon from the icon theme (platform/icons: the desktop's theme,
// then hicolor) or an SVG drawn for the program where the theme has no
// fitting icon.
class SymbolCatalog {
public:
    // The symbol's icon; null for a name the catalog does not know or the
    // theme cannot find. A symbol from the icon theme is found and decoded
    // off the main thread: null until it has come in, the first request
    // starting that; drawn again, the symbol shows. Main thread.
    static QIcon icon(const QString& symbol);

    // The symbol as a one-colour bitmap of `pixelSize` square pixels in
    // `tint`, the way the dial draws it, carrying `devicePixelRatio`; null
    // when the symbol does not resolve. Made once and shared by every later
    // request for the same picture.
    static QImage image(const QString& symbol, int pixelSize, const QColor& tint,
                        qreal devicePixelRatio = 1.0);

    // A freedesktop icon by its own name (a MIME type's or a place's), in
    // full colour, from the same themes; null when no theme has it, and
    // until it has been found and decoded off the main thread (the first
    // request starts that). Main thread.
    static QImage themeImage(const QString& iconName, int pixelSize);

    // Starts finding every symbol the theme gives, so they are in before
    // the dial first shows. Main thread.
    static void prepareThemeSymbols();

    // Calls `arrived` on the main thread, while `context` lives, each time
    // pictures of the icon theme came in, so what drew none draws them.
    static void whenThemePicturesArrive(QObject* context, std::function<void()> arrived);

private:
    friend struct SymbolCatalogTestAccess;

    // Whether every symbol the theme gives has come in.
    static bool themeIconsIn();

    // Every symbol name the catalog knows.
    static QStringList knownSymbols();
};

} // namespace vellaro
