#pragma once

#include "features/clipboard/ClipboardKind.h"
#include "features/clipboard/StoredEntry.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vellaro {

// One clipboard history entry with what the dial and the history window
// show of it.
struct ClipboardEntry {
    ClipboardKind kind;
    QString title;
    std::optional<QString> sourceApp;
    QString symbolName;
    QImage fileIcon; // null: show the symbol (or the image, decoded when first shown)
    QDateTime copiedAt;
    // A text's first characters, shown as its preview; empty for other kinds.
    QString preview;

    // What was derived from the payload off the main thread, where it was
    // read: a text's bounded title and preview, an image's thumbnail.
    struct Derived {
        std::optional<QString> title;
        std::optional<QString> preview;
        QImage thumbnail;
    };

    // Title, symbol, icon and preview follow from the kind, taken from
    // `derived` where it has them. Main thread (file icons come from the
    // icon theme).
    static ClipboardEntry make(ClipboardKind kind, std::optional<QString> sourceApp,
                               QDateTime copiedAt, Derived derived = {});
    // None when the record lacks what its kind needs.
    static std::optional<ClipboardEntry> fromStored(const StoredEntry& record);
    StoredEntry toStored() const;

    // What to show in place of the symbol: `fileIcon`, or for an image read
    // back from the history, its thumbnail, shared by the entry's copies.
    // That is decoded off the main thread, from the first call on: until it
    // is ready the call gives null, and `whenDecoded` runs (on the main
    // thread) once it is. Null: show the symbol. Main thread.
    QImage icon(std::function<void()> whenDecoded = {}) const;

    // "just now", "2 min ago", "5 h ago", "3 d ago".
    QString relativeTime(const QDateTime& now) const;

private:
    // Set for a stored image.
    struct StoredThumbnail;
    std::shared_ptr<StoredThumbnail> storedThumbnail_;
};

} // namespace vellaro
