/*
 * Resolves an icon name to a file by walking icon themes on disk. find visits the theme, its
 * parents, the fallback theme and hicolor; theme reads and caches each index.theme; lookUp scans a
 * theme's folders across every base folder; listing caches the names in one folder; fallback
 * checks the base folders themselves. Both caches are filled outside the mutex and inserted under
 * it, so two threads may read the same folder at once, and the later insert replaces the earlier
 * entry.
 */
#include "platform/icons/IconThemeLookup.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcessEnvironment>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "vellaro.icons")

const QString hicolor = QStringLiteral("hicolor");
constexpr std::array extensions{".png", ".svg", ".xpm"};

// At most `limit` bytes of a regular file; a FIFO or device is never waited on.
QByteArray readBounded(const QString& path, qsizetype limit) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, and only a regular file is
    // then read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // The buffer is sized to `limit` up front and cut back to what read returned; a read error
        // or end of file ends the loop and keeps the bytes read before it.
        bytes.resize(limit);
        qsizetype filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(limit - filled));
            if (got <= 0)
                break;
            filled += got;
        }
        bytes.truncate(filled);
    }
    ::close(fd);
    return bytes;
}

// The names in a folder, without a stat of each: at most `limit` of them.
QSet<QString> namesIn(const QString& folder, int limit) {
    QSet<QString> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        // The check comes before the insert, so at most `limit` names are kept, and the . and ..
        // entries from readdir count among them.
        if (names.size() >= limit)
            break;
        names.insert(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// Only the last matching extension is dropped: "x.svg.png" becomes "x.svg".
QString withoutExtension(const QString& name) {
    for (const char* extension : extensions) {
        if (name.endsWith(QLatin1String(extension)))
            return name.chopped(qsizetype(std::strlen(extension)));
    }
    return name;
}

} // namespace

IconThemeLookup::Options IconThemeLookup::environmentOptions(const QString& theme) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    // A relative or empty XDG_DATA_HOME is replaced by the default, as the XDG base-directory
    // rules require, and each relative entry of XDG_DATA_DIRS is skipped.
    if (!dataHome.startsWith(QLatin1Char('/')))
        dataHome = home + QStringLiteral("/.local/share");
    QStringList dataDirs;
    for (const QString& dir :
         environment.value(QStringLiteral("XDG_DATA_DIRS")).split(QLatin1Char(':'))) {
        if (dir.startsWith(QLatin1Char('/')))
            dataDirs << QDir::cleanPath(dir);
    }
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};

    Options options;
    options.theme = theme;
    options.baseFolders << home + QStringLiteral("/.icons") << dataHome + QStringLiteral("/icons");
    for (const QString& dir : dataDirs)
        options.baseFolders << dir + QStringLiteral("/icons");
    options.baseFolders << QStringLiteral("/usr/share/pixmaps");
    // removeDuplicates keeps the first occurrence, so a folder listed twice keeps its earliest
    // place in the search order.
    options.baseFolders.removeDuplicates();
    // The themes a desktop installs sit under its data folders.
    options.lane = dataDirs.first() + QStringLiteral("/icons");
    return options;
}

IconThemeLookup::IconThemeLookup(Options options) : IconThemeLookup(std::move(options), Limits()) {}

IconThemeLookup::IconThemeLookup(Options options, Limits limits)
    : options_(std::move(options)), limits_(limits) {
    if (options_.theme.isEmpty())
        options_.theme = hicolor;
}

// Results are cached even when null, so a missing or refused theme is not searched for again. Once
// `themes` names are cached, any new name yields null without a read.
std::shared_ptr<const IconThemeIndex> IconThemeLookup::theme(const QString& name) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = themes_.constFind(name); found != themes_.cend())
            return *found;
        if (themes_.size() >= limits_.themes)
            return nullptr;
    }
    // The first index.theme found describes the theme in every base folder.
    std::shared_ptr<const IconThemeIndex> index;
    // A name that is empty, is "..", or contains a slash is refused, so the path stays one level
    // below a base folder.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")) {
        for (const QString& base : options_.baseFolders) {
            const QByteArray text =
                readBounded(base + QLatin1Char('/') + name + QStringLiteral("/index.theme"),
                            IconThemeIndex::maximumBytes);
            // An empty read, whether from a missing, non-regular or empty file, moves on to the
            // next base folder.
            if (!text.isEmpty()) {
                index = std::make_shared<const IconThemeIndex>(IconThemeIndex::parse(text));
                break;
            }
        }
    }
    const std::lock_guard lock(mutex_);
    themes_.insert(name, index);
    return index;
}

std::shared_ptr<const IconThemeLookup::Names>
IconThemeLookup::listing(const QString& folder) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = listings_.constFind(folder); found != listings_.cend())
            return *found;
        if (listings_.size() >= limits_.foldersListed) {
            // exchange makes only the first refusal log the warning.
            if (!std::exchange(warned_, true))
                qCWarning(lcIcons)
                    << "Icon folders past" << limits_.foldersListed << "are not looked in";
            return nullptr;
        }
    }
    auto names = std::make_shared<const Names>(namesIn(folder, limits_.namesPerFolder));
    const std::lock_guard lock(mutex_);
    listings_.insert(folder, names);
    return names;
}

QString IconThemeLookup::lookUp(const QString& themeName, const IconThemeIndex& index,
                                const QString& name, int size, int scale) const {
    QString closest;
    int closestDistance = INT_MAX;
    // There are two passes. The first returns the first exact fit, in folder order and then
    // base-folder order. The second keeps the closest folder by sizeDistance; earlier folders win
    // ties, because only a strictly smaller distance replaces the current one.
    for (const bool exactOnly : {true, false}) {
        for (const IconThemeDirectory& directory : index.directories) {
            const bool matches = directory.matchesSize(size, scale);
            if (exactOnly != matches)
                continue;
            const int distance = matches ? 0 : directory.sizeDistance(size, scale);
            if (!exactOnly && distance >= closestDistance)
                continue;
            for (const QString& base : options_.baseFolders) {
                const QString folder =
                    base + QLatin1Char('/') + themeName + QLatin1Char('/') + directory.path;
                const std::shared_ptr<const Names> names = listing(folder);
                if (!names)
                    continue;
                for (const char* extension : extensions) {
                    const QString file = name + QLatin1String(extension);
                    if (!names->contains(file))
                        continue;
                    if (exactOnly)
                        return folder + QLatin1Char('/') + file;
                    closest = folder + QLatin1Char('/') + file;
                    closestDistance = distance;
                    break;
                }
                // After a hit, closestDistance equals distance, so the remaining base folders are
                // skipped. Without a hit, closestDistance is still larger, as the check above
                // ensured.
                if (closestDistance == distance)
                    break;
            }
        }
    }
    return closest;
}

// Looks for the name directly in each base folder, in their order, trying the extensions in order:
// .png, .svg, then .xpm.
QString IconThemeLookup::fallback(const QString& name) const {
    for (const QString& base : options_.baseFolders) {
        const std::shared_ptr<const Names> names = listing(base);
        if (!names)
            continue;
        for (const char* extension : extensions) {
            const QString file = name + QLatin1String(extension);
            if (names->contains(file))
                return base + QLatin1Char('/') + file;
        }
    }
    return {};
}

QString IconThemeLookup::find(const QString& iconName, int size, int scale) const {
    const QString name = withoutExtension(iconName);
    // An empty name, a name with a slash, or a non-positive size or scale gives an empty result
    // without touching the file system.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || size <= 0 || scale <= 0)
        return {};
    // The theme and what it inherits, depth first, each once however the
    // themes name one another; then the fallback theme, and hicolor last.
    QSet<QString> visited;
    // waiting is a stack. The three names are pushed in reverse, so the theme pops first, then
    // fallbackTheme, then hicolor.
    std::vector<QString> waiting{hicolor};
    if (!options_.fallbackTheme.isEmpty())
        waiting.push_back(options_.fallbackTheme);
    waiting.push_back(options_.theme);
    while (!waiting.empty()) {
        const QString themeName = waiting.back();
        waiting.pop_back();
        // visited caps the walk at `themes` themes, even when inheritance forms a cycle.
        if (visited.contains(themeName) || visited.size() >= limits_.themes)
            continue;
        visited.insert(themeName);
        const std::shared_ptr<const IconThemeIndex> index = theme(themeName);
        if (!index)
            continue;
        const QString found = lookUp(themeName, *index, name, size, scale);
        if (!found.isEmpty())
            return found;
        // Parents are pushed in reverse, so the first one listed is searched first, along with its
        // own parents, before the next.
        for (auto parent = index->inherits.crbegin(); parent != index->inherits.crend(); ++parent) {
            // hicolor comes last, after every other theme.
            if (*parent != hicolor)
                waiting.push_back(*parent);
        }
    }
    return fallback(name);
}

} // namespace vellaro
