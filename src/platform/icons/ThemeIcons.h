#pragma once

#include "platform/icons/IconThemeLookup.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellaro {

// Icons another program names (a desktop entry's Icon=, a MIME type's icon)
// found and decoded off the main thread: on the lane of the icon folders
// (platform/files/PathLanes), our own theme look-up, then BoundedImage. The
// main thread gets finished QImages and only draws them. One look-up runs at
// a time, for every icon asked for while the one before it ran, so folders
// that stall hold one thread. Every answer is kept, so each icon is looked
// up once per process. Main thread.
class ThemeIcons {
public:
    using Answer = std::function<void(const QImage&)>;

    explicit ThemeIcons(IconThemeLookup::Options options);
    ~ThemeIcons();

    // The first of `names` that resolves (an icon name, or an absolute path
    // to an icon file), decoded and fitted to `size` pixels a side; null when
    // none does or the folders do not answer. `answer` runs on the main
    // thread while `context` lives: later, or at once when kept. Without an
    // answer the request only starts the look-up, once, for `kept` later.
    void request(const QStringList& names, int size, QObject* context, Answer answer);
    // What a finished request gave; none while it has not finished.
    std::optional<QImage> kept(const QStringList& names, int size) const;

    // What the look-up runs over; reads the environment and the icon theme
    // Qt's platform theme names.
    static IconThemeLookup::Options desktopOptions();

private:
    struct Waiter {
        QPointer<QObject> context;
        Answer answer;
    };
    struct Asked {
        QString key;
        QStringList names;
        int size = 0;
    };
    static QString keyOf(const QStringList& names, int size);
    void lookUpQueued();
    void answered(const QString& key, const std::optional<QImage>& image);

    std::shared_ptr<const IconThemeLookup> lookup_;
    QHash<QString, QImage> kept_;
    QHash<QString, std::vector<Waiter>> waiting_;
    std::vector<Asked> queued_;
    bool looking_ = false;
    std::unique_ptr<QObject> context_;
};

} // namespace vellaro
