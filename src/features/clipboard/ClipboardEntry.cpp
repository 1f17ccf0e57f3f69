/*
 * Turns clipboard contents into entries for the list and converts them to and from the stored
 * record. make derives the title, preview, symbol and icon from the kind, preferring any values
 * passed in Derived. fromStored rebuilds the kind, trims the stored texts and derives the rest
 * through make. Image entries read from storage get a shared thumbnail state; icon() decodes it
 * off the main thread on first request and calls back whoever waited.
 */
#include "features/clipboard/ClipboardEntry.h"

#include "model/SymbolCatalog.h"
#include "platform/clipboard/CopiedText.h"
#include "platform/clipboard/ImageThumbnail.h"
#include "platform/time/AbandonablePool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace vellaro {

namespace {

constexpr int fileIconSize = 64;

// Merges one lambda per alternative into a single visitor for std::visit; the deduction guide
// below lets Overloaded{...} take the lambdas' types.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Gives a null image while neither the type's icon nor its generic one has been found; the caller
// then shows the entry's symbol.
QImage iconOfFile(const QUrl& file) {
    // By the name only: the file may sit on a mount that does not answer.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file.toLocalFile(), QMimeDatabase::MatchExtension);
    // The theme's icons are found off the main thread: until the type's has
    // come in, the entry shows its symbol.
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        const QImage icon = SymbolCatalog::themeImage(name, fileIconSize);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

// A file as a stored path; a name that is not UTF-8 has no path in text,
// so its address is kept as it came, whose escapes keep its bytes (and so
// is an address that names no local file).
QString storedPath(const QUrl& file) {
    // Decodes the percent escapes of the path and checks them for UTF-8. A local name that is not
    // valid UTF-8, or any non-local address, is stored as the full encoded address.
    const bool textual =
        QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1()).isValidUtf8();
    return file.isLocalFile() && textual ? file.toLocalFile() : file.toString(QUrl::FullyEncoded);
}

// Reverses storedPath: a leading slash marks a plain local path, and anything else is parsed
// strictly as an address, so escaped bytes come back as they were.
QUrl fileFromStored(const QString& path) {
    return path.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(path)
                                             : QUrl(path, QUrl::StrictMode);
}

} // namespace

ClipboardEntry ClipboardEntry::make(ClipboardKind kind, std::optional<QString> sourceApp,
                                    QDateTime copiedAt, Derived derived) {
    ClipboardEntry entry;
    // Used only for text: a derived title or preview wins, otherwise both come from the text, the
    // preview cut to previewCharacters.
    auto describeText = [&](const QString& text) {
        entry.title = derived.title ? std::move(*derived.title) : CopiedText::titleOf(text);
        entry.preview = derived.preview
                            ? std::move(*derived.preview)
                            : CopiedText::leadingCharacters(text, CopiedText::previewCharacters);
    };
    std::visit(Overloaded{
                   [&](const ClipboardKind::Text& text) {
                       describeText(text.text);
                       entry.symbolName = QStringLiteral("text.alignleft");
                   },
                   [&](const ClipboardKind::Url& url) {
                       // A link gets a title but no preview.
                       entry.title = derived.title ? std::move(*derived.title)
                                                   : CopiedText::titleOf(url.address);
                       entry.symbolName = QStringLiteral("link");
                   },
                   [&](const ClipboardKind::Files& files) {
                       // Another program names the files: a name is cut as
                       // a text's title is.
                       entry.title = derived.title && !derived.title->isEmpty()
                                         ? std::move(*derived.title)
                                     : files.files.size() == 1
                                         ? CopiedText::leadingCharacters(
                                               QFileInfo(files.files.first().path()).fileName(),
                                               CopiedText::titleCharacters)
                                         : QStringLiteral("%1 files").arg(files.files.size());
                       entry.symbolName = QStringLiteral("doc");
                       // The icon comes from the first file only. With no files and no title, the
                       // title reads "0 files"; with three files it reads "3 files".
                       if (!files.files.isEmpty())
                           entry.fileIcon = iconOfFile(files.files.first());
                   },
                   [&](const ClipboardKind::Image&) {
                       entry.title = QStringLiteral("Image");
                       entry.symbolName = QStringLiteral("photo");
                       // A null thumbnail leaves fileIcon empty, so icon() decodes the image when
                       // the entry has a stored thumbnail state.
                       entry.fileIcon = std::move(derived.thumbnail);
                   },
               },
               kind.value);
    // The kind is moved only after the visit, because the lambdas above read it by reference.
    entry.kind = std::move(kind);
    entry.sourceApp = std::move(sourceApp);
    entry.copiedAt = std::move(copiedAt);
    return entry;
}

// A record missing the fields its kind needs gives no entry; a files record also needs at least
// one path.
std::optional<ClipboardEntry> ClipboardEntry::fromStored(const StoredEntry& record) {
    std::optional<ClipboardKind> kind;
    switch (record.kind) {
    case StoredEntry::Kind::text:
        if (record.text)
            kind = ClipboardKind{ClipboardKind::Text{*record.text}};
        break;
    case StoredEntry::Kind::url:
        if (record.text)
            kind = ClipboardKind{ClipboardKind::Url{*record.text}};
        break;
    case StoredEntry::Kind::files:
        if (record.paths && !record.paths->isEmpty()) {
            QList<QUrl> files;
            for (const QString& path : *record.paths)
                files << fileFromStored(path);
            kind = ClipboardKind{ClipboardKind::Files{files}};
        }
        break;
    case StoredEntry::Kind::image:
        if (record.imageData && record.imageType)
            kind = ClipboardKind{ClipboardKind::Image{*record.imageData, *record.imageType}};
        break;
    }
    if (!kind)
        return std::nullopt;
    // A title stored whole by an older version is cut as new ones are.
    Derived derived{
        CopiedText::leadingCharacters(record.title, CopiedText::titleCharacters), std::nullopt, {}};
    if (!record.preview.isEmpty())
        derived.preview = record.preview;
    // A name as long as a window title can make it is cut as titles are.
    std::optional<QString> sourceApp;
    if (record.sourceApp)
        sourceApp = CopiedText::leadingCharacters(*record.sourceApp, CopiedText::titleCharacters);
    ClipboardEntry entry =
        make(std::move(*kind), std::move(sourceApp),
             StoredEntry::dateFromReference(record.copiedAt), std::move(derived));
    // Only images read from storage get the lazily decoded thumbnail; their fileIcon is null
    // because Derived carried no thumbnail.
    if (record.kind == StoredEntry::Kind::image)
        entry.storedThumbnail_ = std::make_shared<StoredThumbnail>();
    return entry;
}

// The preview is not written, so fromStored derives it again from the text.
StoredEntry ClipboardEntry::toStored() const {
    StoredEntry record;
    std::visit(Overloaded{
                   [&](const ClipboardKind::Text& text) {
                       record.kind = StoredEntry::Kind::text;
                       record.text = text.text;
                   },
                   [&](const ClipboardKind::Url& url) {
                       record.kind = StoredEntry::Kind::url;
                       record.text = url.address;
                   },
                   [&](const ClipboardKind::Files& files) {
                       record.kind = StoredEntry::Kind::files;
                       QStringList paths;
                       for (const QUrl& file : files.files)
                           paths << storedPath(file);
                       record.paths = paths;
                   },
                   [&](const ClipboardKind::Image& image) {
                       record.kind = StoredEntry::Kind::image;
                       record.imageData = image.data;
                       record.imageType = image.type;
                   },
               },
               kind.value);
    record.title = title;
    record.sourceApp = sourceApp;
    // Stored as seconds since a reference date; dateFromReference turns it back into a time.
    record.copiedAt = StoredEntry::secondsSinceReference(copiedAt);
    return record;
}

// Main thread only.
struct ClipboardEntry::StoredThumbnail {
    bool started = false;
    std::optional<QImage> decoded;
    std::vector<std::function<void()>> waiting;
};

QImage ClipboardEntry::icon(std::function<void()> whenDecoded) const {
    // Entries with an icon already, and entries without a stored thumbnail, return fileIcon and
    // never call back.
    if (!fileIcon.isNull() || !storedThumbnail_)
        return fileIcon;
    StoredThumbnail& stored = *storedThumbnail_;
    if (stored.decoded)
        return *stored.decoded;
    // Several calls before the decode ends each queue their callback, but only the first starts a
    // decode.
    if (whenDecoded)
        stored.waiting.push_back(std::move(whenDecoded));
    if (stored.started)
        return {};
    stored.started = true;
    // Decoding the bytes another program gave takes as long as they make it.
    const auto* image = std::get_if<ClipboardKind::Image>(&kind.value);
    // Owned by the application: gone with it, should quit come first.
    auto* decoding = new QFutureWatcher<QImage>(QCoreApplication::instance());
    QObject::connect(decoding, &QFutureWatcher<QImage>::finished, decoding,
                     [decoding, weak = std::weak_ptr(storedThumbnail_)] {
                         decoding->deleteLater();
                         const auto held = weak.lock();
                         if (!held)
                             return;
                         // A null result is kept as well, so a failed decode is not started again;
                         // later calls return the null image.
                         held->decoded = decoding->result();
                         // The list is emptied before the callbacks run, and once decoded is set,
                         // icon() queues nothing more.
                         for (const auto& callback : std::exchange(held->waiting, {}))
                             callback();
                     });
    decoding->setFuture(
        QtConcurrent::run(&abandonablePool(), [data = image ? image->data : QByteArray()] {
            return imageThumbnail(data);
        }));
    return {};
}

QString ClipboardEntry::relativeTime(const QDateTime& now) const {
    // Truncating division: 59.9 s gives "just now", 3599 s gives "59 min ago" and 5400 s gives "1
    // h ago". A copy time after `now` gives a negative count, which also reads "just now".
    const double seconds = double(copiedAt.msecsTo(now)) / 1000.0;
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(qint64(seconds / 60));
    if (seconds < 86400)
        return QStringLiteral("%1 h ago").arg(qint64(seconds / 3600));
    return QStringLiteral("%1 d ago").arg(qint64(seconds / 86400));
}

} // namespace vellaro
