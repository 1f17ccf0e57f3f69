#include "platform/icons/ThemeIcons.h"

#include "platform/files/PathLanes.h"
#include "platform/images/BoundedImage.h"

#include <QIcon>

#include <utility>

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
    // What Qt's platform theme says the desktop uses: no file is read, where
    // GSettings would look for its schemas in every data folder.
    IconThemeLookup::Options options = IconThemeLookup::environmentOptions(QIcon::themeName());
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
        if (answer)
            answer(*found);
        return;
    }
    const bool asked = waiting_.contains(key);
    std::vector<Waiter>& waiters = waiting_[key];
    if (answer)
        waiters.push_back({QPointer<QObject>(context), std::move(answer)});
    if (asked)
        return;
    queued_.push_back({key, names, size});
    lookUpQueued();
}

void ThemeIcons::lookUpQueued() {
    if (looking_ || queued_.empty())
        return;
    // One look-up at a time, taking every icon asked for meanwhile: folders
    // that stall hold one thread, and what is asked later waits here.
    looking_ = true;
    std::vector<Asked> batch = std::exchange(queued_, {});
    // An icon file named by its path goes on its own mount's lane.
    const QString first = batch.front().names.value(0);
    const QString lane = first.startsWith(QLatin1Char('/')) ? first : lookup_->options().lane;
    const auto keys = std::make_shared<QStringList>();
    for (const Asked& asked : batch)
        *keys << asked.key;
    pathLanes().run(
        lane, context_.get(),
        [lookup = lookup_, batch = std::move(batch)] {
            std::vector<QImage> images;
            images.reserve(batch.size());
            for (const Asked& asked : batch)
                images.push_back(resolve(*lookup, asked.names, asked.size));
            return images;
        },
        [this, keys](const std::vector<QImage>& images) {
            looking_ = false;
            for (qsizetype i = 0; i < keys->size(); ++i)
                answered(keys->at(i), images[std::size_t(i)]);
            lookUpQueued();
        },
        // Not kept: asked again later, the folders may answer by then.
        [this, keys] {
            looking_ = false;
            for (const QString& key : *keys)
                answered(key, std::nullopt);
            lookUpQueued();
        });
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
