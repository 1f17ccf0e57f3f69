#pragma once

#include "platform/icons/IconThemeIndex.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

namespace vellaro {

// Finds the file of a named icon the way icon themes on the desktop are
// searched: in the theme, then the themes it inherits, then a
// fallback theme, then hicolor, a folder fitting the size before the nearest one, and last the
// base folders themselves (pixmaps). Themes are read once and folders listed
// once, so a look-up after the first costs hash look-ups. Bounded whatever
// the folders hold: index.theme is read up to IconThemeIndex's bound, and
// `Limits` caps the themes read, the folders listed and the names kept of
// each. Blocks on the file system: never call it on the main thread. Safe
// from several threads at once; no lock is held over a file-system call.
class IconThemeLookup {
public:
    struct Options {
        QStringList baseFolders; // searched in this order
        QString theme;           // the desktop's theme; hicolor when empty
        // A folder standing for where the look-ups go, to pick their lane.
        QString lane;
        // Searched after the theme and what it inherits, before hicolor.
        QString fallbackTheme;
    };
    struct Limits {
        int themes = 24;
        int foldersListed = 4096;
        int namesPerFolder = 16384;
    };

    // $HOME/.icons, $XDG_DATA_HOME/icons, each of $XDG_DATA_DIRS/icons and
    // /usr/share/pixmaps, for `theme`. Reads the environment only.
    static Options environmentOptions(const QString& theme);

    explicit IconThemeLookup(Options options);
    IconThemeLookup(Options options, Limits limits);

    const Options& options() const { return options_; }

    // The file of the icon `name` (without extension; one of .png, .svg or
    // .xpm is dropped) for `size` pixels at `scale`; empty when none.
    QString find(const QString& name, int size, int scale = 1) const;

private:
    using Names = QSet<QString>;

    std::shared_ptr<const IconThemeIndex> theme(const QString& name) const;
    std::shared_ptr<const Names> listing(const QString& folder) const;
    QString lookUp(const QString& themeName, const IconThemeIndex& index, const QString& name,
                   int size, int scale) const;
    QString fallback(const QString& name) const;

    Options options_;
    Limits limits_;
    mutable std::mutex mutex_;
    mutable QHash<QString, std::shared_ptr<const IconThemeIndex>> themes_;
    mutable QHash<QString, std::shared_ptr<const Names>> listings_;
    mutable bool warned_ = false;
};

} // namespace vellaro
