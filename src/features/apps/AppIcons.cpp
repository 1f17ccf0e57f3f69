#include "features/apps/AppIcons.h"

#include "model/SymbolCatalog.h"
#include "platform/images/BoundedImage.h"

namespace vellaro {

QImage AppIcons::icon(const DesktopEntry& entry) {
    return icon(entry.icon);
}

QImage AppIcons::icon(const QString& nameOrPath) {
    if (const auto found = loaded_.constFind(nameOrPath); found != loaded_.constEnd())
        return *found;
    QImage image;
    if (nameOrPath.startsWith(QLatin1Char('/'))) {
        // Any package or user names this file: decoded within bounds.
        image = BoundedImage::readFile(nameOrPath, size, BoundedImage::Vectors::allowed);
    } else {
        image = SymbolCatalog::themeImage(nameOrPath, size);
    }
    if (image.isNull())
        image = SymbolCatalog::themeImage(QStringLiteral("application-x-executable"), size);
    if (!image.isNull() && image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    loaded_.insert(nameOrPath, image);
    return image;
}

} // namespace vellaro
