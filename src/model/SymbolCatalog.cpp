#include "model/SymbolCatalog.h"

#include "platform/icons/ThemeIcons.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <array>
#include <mutex>

// Qt's resource initialiser must be named outside any namespace.
static void initSymbolResources() {
    Q_INIT_RESOURCE(symbols);
}

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcSymbols, "vellaro.symbols")

struct Symbol {
    const char* name;
    // The freedesktop icon name; none means the program draws it
    // (resources/symbols/<name>.svg).
    const char* themeIcon;
};

constexpr std::array symbols{
    Symbol{"rectangle.3.group", nullptr},
    Symbol{"macwindow.on.rectangle", nullptr},
    Symbol{"square.grid.2x2", "view-grid-symbolic"},
    Symbol{"folder", "folder-symbolic"},
    Symbol{"doc.on.clipboard", "edit-paste-symbolic"},
    Symbol{"speaker.wave.2", "audio-volume-medium-symbolic"},
    Symbol{"bolt", nullptr},
    Symbol{"magnifyingglass", "edit-find-symbolic"},
    Symbol{"chevron.backward", "go-previous-symbolic"},
    Symbol{"mic", "audio-input-microphone-symbolic"},
    Symbol{"plus", "list-add-symbolic"},
    Symbol{"camera.viewfinder", "applets-screenshooter-symbolic"},
    Symbol{"camera.on.rectangle", "camera-photo-symbolic"},
    Symbol{"moon", "weather-clear-night-symbolic"},
    Symbol{"circle.lefthalf.filled", nullptr},
    Symbol{"lock", "system-lock-screen-symbolic"},
    Symbol{"mic.slash", "microphone-disabled-symbolic"},
    Symbol{"cup.and.saucer", nullptr},
    Symbol{"trash", "user-trash-symbolic"},
    Symbol{"text.alignleft", "format-justify-left-symbolic"},
    Symbol{"link", "insert-link-symbolic"},
    Symbol{"doc", "text-x-generic-symbolic"},
    Symbol{"photo", "image-x-generic-symbolic"},
    Symbol{"textformat", "insert-text-symbolic"},
    Symbol{"clock.arrow.circlepath", "document-open-recent-symbolic"},
    Symbol{"magnifyingglass", "edit-find-symbolic"},
    Symbol{"speaker.wave.3", "audio-volume-high-symbolic"},
    Symbol{"speaker.wave.1", "audio-volume-low-symbolic"},
    Symbol{"speaker.slash", "audio-volume-muted-symbolic"},
    Symbol{"speaker.slash.fill", "audio-volume-muted-symbolic"},
    Symbol{"speaker", "audio-speakers-symbolic"},
    Symbol{"hifispeaker", "audio-speakers-symbolic"},
    Symbol{"headphones", "audio-headphones-symbolic"},
    Symbol{"airpodspro", "audio-headset-symbolic"},
    Symbol{"display", "video-display-symbolic"},
    Symbol{"laptopcomputer", "computer-symbolic"},
    Symbol{"plus.viewfinder", nullptr},
    Symbol{"checkmark.circle.fill", nullptr},
    Symbol{"exclamationmark.triangle.fill", nullptr},
    Symbol{"rectangle.lefthalf.inset.filled", nullptr},
    Symbol{"rectangle.righthalf.inset.filled", nullptr},
    Symbol{"rectangle.inset.filled", nullptr},
    Symbol{"rectangle.center.inset.filled", nullptr},
    Symbol{"arrow.uturn.backward", "edit-undo-symbolic"},
    Symbol{"display.2", "video-joined-displays-symbolic"},
    Symbol{"lock.shield", "security-high-symbolic"},
    Symbol{"chevron.up", "pan-up-symbolic"},
    Symbol{"chevron.down", "pan-down-symbolic"},
    Symbol{"questionmark.app", "dialog-question-symbolic"},
    Symbol{"minus.circle", nullptr},
    Symbol{"hand.raised", "action-unavailable-symbolic"},
    Symbol{"computermouse", "input-mouse-symbolic"},
};

void prepare() {
    static std::once_flag once;
    std::call_once(once, [] { initSymbolResources(); });
}

// The theme's pictures are found and decoded off the main thread, once, at a
// side the dial's symbols are drawn down from; main thread, never destroyed
// (its answers may come as the program ends).
constexpr int themePictureSide = 128;

ThemeIcons& themeIcons() {
    static ThemeIcons* const icons = new ThemeIcons(ThemeIcons::desktopOptions());
    return *icons;
}

// Who hears of pictures coming in, and whether telling them is queued.
struct Arrivals {
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
    bool queued = false;
    QSet<QString> asking;
};

Arrivals& arrivals() {
    static Arrivals* const instance = new Arrivals;
    return *instance;
}

// Once per turn of the event loop, however many pictures came in.
void tellArrived() {
    Arrivals& all = arrivals();
    if (all.queued)
        return;
    all.queued = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            Arrivals& all = arrivals();
            all.queued = false;
            std::erase_if(all.listeners, [](const auto& listener) { return !listener.first; });
            const auto listeners = all.listeners;
            for (const auto& [context, arrived] : listeners) {
                if (context)
                    arrived();
            }
        },
        Qt::QueuedConnection);
}

// The theme's picture of `iconName` at `side` when it has come in; null until
// then, the look-up started.
QImage themed(const QString& iconName, int side) {
    // The pictures are kept and asked for on the main thread alone.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return {};
    ThemeIcons& icons = themeIcons();
    if (std::optional<QImage> kept = icons.kept({iconName}, side))
        return *kept;
    // Asked once at a time: a picture drawn again while the folders stall
    // adds nothing.
    const QString key = QString::number(side) + QLatin1Char('/') + iconName;
    if (arrivals().asking.contains(key))
        return {};
    arrivals().asking.insert(key);
    icons.request({iconName}, side, QCoreApplication::instance(), [key](const QImage& image) {
        arrivals().asking.remove(key);
        if (!image.isNull())
            tellArrived();
    });
    return {};
}

const Symbol* find(const QString& name) {
    for (const Symbol& symbol : symbols) {
        if (name == QLatin1String(symbol.name))
            return &symbol;
    }
    return nullptr;
}

// A QIcon made anew renders, and enters in QPixmapCache, again on every
// request; each symbol keeps one icon and each drawn size and tint one image.
// The catalog is small and the sizes a program draws few: past the bound
// (a screen's worth of ratios) it starts over.
constexpr qsizetype maxKeptImages = 256;

struct ImageKey {
    QString symbol;
    int pixelSize;
    quint64 tint;
    qreal ratio;
    bool operator==(const ImageKey&) const = default;
};

size_t qHash(const ImageKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.symbol, key.pixelSize, key.tint, key.ratio);
}

struct Kept {
    std::mutex mutex;
    QHash<const Symbol*, QIcon> icons;
    QHash<ImageKey, QImage> images;
};

Kept& kept() {
    // Never destroyed: icons must not be released after Qt's GUI has gone.
    static Kept* const instance = new Kept;
    return *instance;
}

void warnOnce(const QString& name, const char* why) {
    static QSet<QString> warned;
    if (!warned.contains(name)) {
        warned.insert(name);
        qCWarning(lcSymbols) << "Symbol" << name << why;
    }
}

} // namespace

QStringList SymbolCatalog::knownSymbols() {
    QStringList names;
    for (const Symbol& symbol : symbols)
        names << QLatin1String(symbol.name);
    return names;
}

QIcon SymbolCatalog::icon(const QString& name) {
    prepare();
    const Symbol* symbol = find(name);
    if (!symbol) {
        warnOnce(name, "is not in the catalog");
        return {};
    }
    Kept& store = kept();
    const std::lock_guard lock(store.mutex);
    if (const auto found = store.icons.constFind(symbol); found != store.icons.cend())
        return *found;
    if (!symbol->themeIcon) {
        const QIcon icon(QStringLiteral(":/symbols/%1.svg").arg(QLatin1String(symbol->name)));
        store.icons.insert(symbol, icon);
        return icon;
    }
    const QImage picture = themed(QLatin1String(symbol->themeIcon), themePictureSide);
    if (picture.isNull())
        return {};
    const QIcon icon(QPixmap::fromImage(picture));
    store.icons.insert(symbol, icon);
    return icon;
}

namespace {

QImage render(const QString& name, int pixelSize, const QColor& tint, qreal devicePixelRatio) {
    const QIcon source = SymbolCatalog::icon(name);
    if (source.isNull())
        return {};
    const QSize size(pixelSize, pixelSize);
    // The program's own SVG is drawn at the size; the theme's picture, decoded
    // off the main thread, is drawn down to it.
    const bool fromTheme = find(name)->themeIcon != nullptr;
    const QPixmap pixmap =
        source.pixmap(fromTheme ? QSize(themePictureSide, themePictureSide) : size, 1.0);
    if (pixmap.isNull())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A theme may only have smaller sizes: centre what it gives.
    const QSize fitted =
        fromTheme ? pixmap.size().scaled(size, Qt::KeepAspectRatio) : pixmap.size().boundedTo(size);
    const QRect target(QPoint((pixelSize - fitted.width()) / 2, (pixelSize - fitted.height()) / 2),
                       fitted);
    painter.drawPixmap(target, pixmap);
    // Keep the shape, paint it in the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

QImage SymbolCatalog::image(const QString& name, int pixelSize, const QColor& tint,
                            qreal devicePixelRatio) {
    if (pixelSize <= 0)
        return {};
    prepare();
    const ImageKey key{name, pixelSize, quint64(tint.rgba64()), devicePixelRatio};
    Kept& store = kept();
    {
        const std::lock_guard lock(store.mutex);
        if (const auto found = store.images.constFind(key); found != store.images.cend())
            return *found;
    }
    const QImage image = render(name, pixelSize, tint, devicePixelRatio);
    if (image.isNull())
        return {};
    const std::lock_guard lock(store.mutex);
    if (store.images.size() >= maxKeptImages)
        store.images.clear();
    store.images.insert(key, image);
    return image;
}

QImage SymbolCatalog::themeImage(const QString& iconName, int pixelSize) {
    if (iconName.isEmpty() || pixelSize <= 0)
        return {};
    return themed(iconName, pixelSize);
}

void SymbolCatalog::whenThemePicturesArrive(QObject* context, std::function<void()> arrived) {
    arrivals().listeners.emplace_back(context, std::move(arrived));
}

void SymbolCatalog::prepareThemeSymbols() {
    for (const Symbol& symbol : symbols) {
        if (symbol.themeIcon)
            themed(QLatin1String(symbol.themeIcon), themePictureSide);
    }
}

bool SymbolCatalog::themeIconsIn() {
    for (const Symbol& symbol : symbols) {
        if (symbol.themeIcon &&
            !themeIcons().kept({QLatin1String(symbol.themeIcon)}, themePictureSide))
            return false;
    }
    return true;
}

} // namespace vellaro
