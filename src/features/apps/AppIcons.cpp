/*
 * Caches 64-pixel application icons by their Icon= value. It asks ThemeIcons for each one not yet
 * loaded and hands out a shared placeholder in the meantime. asked_ keeps a value from being
 * requested twice while a lookup is pending, and loaded_ holds the answers. When answers come in,
 * arrived is emitted once per event-loop turn so callers redraw and call icon again.
 */
#include "features/apps/AppIcons.h"

#include "platform/icons/ThemeIcons.h"

#include <QPainter>
#include <QTimer>

namespace vellaro {

AppIcons::AppIcons(ThemeIcons& icons) : icons_(icons) {}

AppIcons::~AppIcons() = default;

QImage AppIcons::placeholder() {
    // Drawn once and shared by every caller: a faint grey rounded square inset 6 pixels on each
    // side, which leaves a 52-pixel tile on the 64-pixel canvas.
    static const QImage tile = [] {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 128, 128, 48));
        painter.drawRoundedRect(QRectF(6, 6, size - 12, size - 12), 12, 12);
        return image;
    }();
    return tile;
}

QImage AppIcons::icon(const QString& nameOrPath) {
    if (const auto found = loaded_.constFind(nameOrPath); found != loaded_.constEnd())
        return *found;
    // A name whose lookup is pending is not asked for again; it gets the placeholder until the
    // answer lands.
    if (!asked_.contains(nameOrPath)) {
        asked_.insert(nameOrPath);
        QStringList names;
        // An empty name asks only for the generic program icon. Otherwise the generic icon is
        // listed last, as the fallback after the named one.
        if (!nameOrPath.isEmpty())
            names << nameOrPath;
        names << QStringLiteral("application-x-executable");
        icons_.request(names, size, this, [this, nameOrPath, names](const QImage& image) {
            asked_.remove(nameOrPath);
            // Folders that did not answer keep nothing: the icon is asked
            // for again the next time it is drawn.
            if (!icons_.kept(names, size))
                return;
            loaded_.insert(nameOrPath, image);
            tellArrived();
        });
    }
    // A kept icon is answered at once.
    return loaded_.value(nameOrPath, placeholder());
}

// Coalesces arrivals: the first sets telling_ and queues one zero-delay emit, and later arrivals
// before it runs add nothing. Ten icons landing in one turn therefore give a single arrived
// signal.
void AppIcons::tellArrived() {
    if (telling_)
        return;
    telling_ = true;
    QTimer::singleShot(0, this, [this] {
        telling_ = false;
        Q_EMIT arrived();
    });
}

} // namespace vellaro
