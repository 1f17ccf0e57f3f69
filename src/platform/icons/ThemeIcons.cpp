#include "platform/icons/ThemeIcons.h"

#include "platform/files/PathLanes.h"
#include "platform/images/BoundedImage.h"
#include "platform/session/GSettings.h"

#include <QIcon>

namespace vellaro {

namespace {

constexpr qsizetype maximumKept = 2048;

// Runs on a lane: every file-system call and decode of an icon is here.
QImage resolve(const IconThemeLookup& lookup, const QStringList& names, int size) {
    for (const QString& name : names) {
        const QString file = name.startsWith(QLatin1Char('/')) ? name : lookup.find(name, size);
        if (file.isEmpty())
            continue;
        QImage image = BoundedImage::readFile(file, size, BoundedImage::Vectors::allowed);
        if (image.isNull())
            continue;
        if (image.width() != size && image.height() != size)
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    return {};
}

} // namespace

ThemeIcons::ThemeIcons(IconThemeLookup::Options options)
    : lookup_(std::make_shared<const IconThemeLookup>(std::move(options))),
      context_(std::make_unique<QObject>()) {}

ThemeIcons::~ThemeIcons() = default;

IconThemeLookup::Options ThemeIcons::desktopOptions() {
    QString theme = GSettings::string(QStringLiteral("org.gnome.desktop.interface"),
                                      QStringLiteral("icon-theme"))
                        .value_or(QString());
    // Else what Qt's platform theme says the desktop uses (no file is read).
    if (theme.isEmpty())
        theme = QIcon::themeName();
    IconThemeLookup::Options options = IconThemeLookup::environmentOptions(theme);
    // The symbols the program names are Adwaita's.
    options.fallbackTheme = QStringLiteral("Adwaita");
    return options;
}

QString ThemeIcons::keyOf(const QStringList& names, int size) {
    return QString::number(size) + QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

std::optional<QImage> ThemeIcons::kept(const QStringList& names, int size) const {
    const auto found = kept_.constFind(keyOf(names, size));
    if (found == kept_.cend())
        return std::nullopt;
    return *found;
}

void ThemeIcons::request(const QStringList& names, int size, QObject* context, Answer answer) {
    const QString key = keyOf(names, size);
    if (const auto found = kept_.constFind(key); found != kept_.cend()) {
        answer(*found);
        return;
    }
    const bool asked = waiting_.contains(key);
    std::vector<Waiter>& waiters = waiting_[key];
    if (answer)
        waiters.push_back({QPointer<QObject>(context), std::move(answer)});
    if (asked)
        return;
    // An icon file named by its path goes on its own mount's lane.
    const QString lane =
        names.value(0).startsWith(QLatin1Char('/')) ? names.value(0) : lookup_->options().lane;
    pathLanes().run(
        lane, context_.get(),
        [lookup = lookup_, names, size] { return resolve(*lookup, names, size); },
        [this, key](const QImage& image) { answered(key, image); },
        // Not kept: asked again later, the folders may answer by then.
        [this, key] { answered(key, std::nullopt); });
}

void ThemeIcons::answered(const QString& key, const std::optional<QImage>& image) {
    if (image) {
        // A program asks for a few hundred icons at most; past this it starts over.
        if (kept_.size() >= maximumKept)
            kept_.clear();
        kept_.insert(key, *image);
    }
    const std::vector<Waiter> waiters = waiting_.take(key);
    for (const Waiter& waiter : waiters) {
        if (waiter.context)
            waiter.answer(image.value_or(QImage()));
    }
}

} // namespace vellaro
