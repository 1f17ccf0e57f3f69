/*
 * Tracks the X CLIPBOARD's change count and last content, learning of other programs' copies from
 * the watcher's owner events or, without XFixes, from polling the owner stamp. Every use of the
 * reader goes through one queue of jobs: each runs on the abandonable pool and returns a
 * continuation that runs on this object's thread before the next job starts. Reads carry the
 * change count they were asked for; a newer change supersedes the reader, and a stale result leads
 * to one more read. Own writes go through QClipboard, count as a change at once, and the written
 * snapshot becomes the content.
 */
#include "platform/clipboard/X11Pasteboard.h"

#include "platform/clipboard/Logging.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SelectionWatcher.h"

#include "platform/time/AbandonablePool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// Only the TIFF constant maps to image/tiff; any other type, empty included, is written as PNG.
QString mimeTypeOf(const QString& imageType) {
    return imageType == QLatin1String(PasteboardContent::tiffType) ? QStringLiteral("image/tiff")
                                                                   : QStringLiteral("image/png");
}

} // namespace

X11Pasteboard::X11Pasteboard(Scheduler& scheduler, QObject* parent,
                             std::chrono::milliseconds answerTimeout)
    : Pasteboard(parent), scheduler_(scheduler),
      reader_(std::make_shared<XcbSelectionReader>(answerTimeout)),
      watcher_(std::make_unique<X11SelectionWatcher>(QByteArrayLiteral("CLIPBOARD"))) {
    // readerBusy_ is cleared before the continuation runs, so a job it queues (a follow-up read)
    // starts at once; the later startReaderJob then finds the pool busy or takes the next queued
    // job.
    connect(&readerAnswer_, &QFutureWatcher<std::function<void()>>::finished, this, [this] {
        readerBusy_ = false;
        readerAnswer_.result()();
        startReaderJob();
    });
    // Qt's connection gives every window it creates an id of the form base plus bits within the
    // mask; isOwnWindow uses these. Without a valid connection the mask stays 0 and no window
    // counts as own.
    if (const X11Connection qt = X11Connection::qt(); qt.isValid()) {
        const xcb_setup_t* setup = xcb_get_setup(qt.get());
        ownIdBase_ = setup->resource_id_base;
        ownIdMask_ = setup->resource_id_mask;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // writing_ lets Qt's report of the program's own write count even when XFixes is watching,
        // so write() sees the count move.
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // With XFixes other programs' copies come from the watcher alone.
            if (mode == QClipboard::Clipboard && (writing_ || !watcher_->isWatching()))
                clipboardChanged();
        });
    }
    connect(watcher_.get(), &X11SelectionWatcher::connectionLost, this,
            [] { qCWarning(lcPasteboard) << "Lost the X connection that watches the clipboard"; });
    // No display means neither owner events nor polling, leaving Qt's signal as the only source of
    // changes.
    if (watcher_->hasDisplay() && !watcher_->isWatching())
        qCInfo(lcPasteboard) << "The X server has no XFixes: the clipboard is polled";
    if (watcher_->isWatching()) {
        connect(watcher_.get(), &X11SelectionWatcher::ownerChanged, this,
                [this](std::uint32_t owner) {
                    if (!isOwnWindow(owner))
                        clipboardChanged();
                });
    } else if (watcher_->hasDisplay()) {
        polls_ = true;
        schedulePoll();
    }
    // What is there at launch: offered to paste as plain text, never recorded.
    requestRead();
}

bool X11Pasteboard::polls() const {
    return polls_;
}

void X11Pasteboard::schedulePoll() {
    // Each run schedules the next, so polls are pollInterval apart; pollTask_ keeps the pending id
    // for the destructor to cancel.
    pollTask_ = scheduler_.schedule(pollInterval, [this] {
        pollTask_ = 0;
        pollOwner();
        schedulePoll();
    });
}

void X11Pasteboard::onReader(ReaderJob job) {
    // Jobs run in arrival order; startReaderJob does nothing while one is on the pool.
    readerJobs_.push_back(std::move(job));
    startReaderJob();
}

// One request at a time: the reader's connection serves one conversation.
void X11Pasteboard::startReaderJob() {
    if (readerBusy_ || readerJobs_.empty())
        return;
    readerBusy_ = true;
    ReaderJob job = std::move(readerJobs_.front());
    readerJobs_.pop_front();
    // The lambda holds its own reference to the reader, so the reader outlives this object while a
    // job still runs.
    readerAnswer_.setFuture(QtConcurrent::run(
        &abandonablePool(), [reader = reader_, job = std::move(job)] { return job(*reader); }));
}

bool X11Pasteboard::isOwnWindow(std::uint32_t window) const {
    // Example: base 0x04000000, mask 0x001FFFFF, window 0x04000123: clearing the mask bits leaves
    // the base, so it is own.
    return window != 0 && ownIdMask_ != 0 && (window & ~ownIdMask_) == ownIdBase_;
}

void X11Pasteboard::pollOwner() {
    // Skips a tick while the previous stamp request is still queued or running, so a slow owner
    // cannot pile up polls.
    if (pollInFlight_)
        return;
    pollInFlight_ = true;
    onReader([this](XcbSelectionReader& reader) -> std::function<void()> {
        const XcbSelectionReader::OwnerStamp stamp = reader.ownerStamp();
        return [this, stamp] {
            pollInFlight_ = false;
            // A change of owner or since counts; the first poll compares with the zero stamp, so
            // an existing foreign owner counts once.
            const bool changed = std::exchange(lastStamp_, stamp) != stamp;
            // The program's own write was counted when it was made.
            if (changed && !isOwnWindow(stamp.owner))
                clipboardChanged();
        };
    });
}

// A read in flight ends at once and its answer is dropped with the watcher.
X11Pasteboard::~X11Pasteboard() {
    // changeCount_ + 1 is above the count of any read, so the running read's wait stops.
    scheduler_.cancel(pollTask_);
    reader_->supersede(changeCount_ + 1);
}

void X11Pasteboard::clipboardChanged() {
    ++changeCount_;
    // A read of an older copy, perhaps stuck on an owner that never
    // answers, ends now: the newest copy is read at once.
    if (readInFlight_)
        reader_->supersede(changeCount_);
    // During a write the snapshot becomes the content, so nothing is read.
    if (!writing_)
        requestRead();
}

void X11Pasteboard::requestRead() {
    if (readInFlight_)
        return; // the read that ends next starts another for the newest change
    readInFlight_ = true;
    // Captured now; readFinished compares it with the current count to spot changes made during
    // the read.
    const std::int64_t count = changeCount_;
    onReader([this, count](XcbSelectionReader& reader) -> std::function<void()> {
        // A shared_ptr, so copying the returned std::function copies a pointer, not the content.
        auto content = std::make_shared<PasteboardContent>(reader.read(count));
        return [this, content] { readFinished(std::move(*content)); };
    });
}

void X11Pasteboard::readFinished(PasteboardContent content) {
    readInFlight_ = false;
    // Example: read asked at count 3, count now 5: the result is dropped and a new read starts,
    // unless content_ already holds count 5, as after an own write.
    if (content.changeCount != changeCount_) {
        // The clipboard changed again meanwhile: only the newest content counts.
        if (!content_ || content_->changeCount != changeCount_)
            requestRead();
        return;
    }
    content_ = std::move(content);
    Q_EMIT contentRead(changeCount_);
}

void X11Pasteboard::write(QMimeData* data, PasteboardContent snapshot) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        delete data;
        return;
    }
    // The types come from the mime data actually written.
    snapshot.types = data->formats();
    const std::int64_t before = changeCount_;
    writing_ = true;
    clipboard->setMimeData(data, QClipboard::Clipboard);
    writing_ = false;
    // Qt reports its own write at once; never let a write go uncounted.
    if (changeCount_ == before)
        ++changeCount_;
    snapshot.changeCount = changeCount_;
    // The snapshot, not a read back of the clipboard, becomes the content for this count.
    content_ = std::move(snapshot);
}

QMimeData* X11Pasteboard::mimeDataOf(const PasteboardContent& content) {
    // The caller owns the new object; write() gives it to QClipboard or deletes it.
    auto* data = new QMimeData;
    // Files win over text, text over image; only one form is written.
    if (!content.files.isEmpty()) {
        data->setUrls(content.files);
        // x-special/gnome-copied-files takes the action word, then one encoded URI per line.
        QByteArray nautilus("copy");
        for (const QUrl& file : content.files)
            nautilus += '\n' + file.toEncoded();
        data->setData(QStringLiteral("x-special/gnome-copied-files"), nautilus);
    } else if (content.text) {
        data->setText(content.text->text());
    } else if (content.imageData) {
        data->setData(mimeTypeOf(content.imageType), *content.imageData);
    }
    return data;
}

void X11Pasteboard::writeText(const QString& text) {
    PasteboardContent snapshot;
    snapshot.text = CopiedText(text);
    QMimeData* data = mimeDataOf(snapshot);
    write(data, std::move(snapshot));
}

void X11Pasteboard::writeFiles(const QList<QUrl>& files) {
    PasteboardContent snapshot;
    snapshot.files = files;
    QMimeData* data = mimeDataOf(snapshot);
    write(data, std::move(snapshot));
}

void X11Pasteboard::writeImage(const QByteArray& bytes, const QString& imageType) {
    PasteboardContent snapshot;
    snapshot.imageData = bytes;
    snapshot.imageType = imageType;
    QMimeData* data = mimeDataOf(snapshot);
    write(data, std::move(snapshot));
}

void X11Pasteboard::copyToPrimary() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Selection changes are ignored by the changed handler, which takes only the Clipboard mode.
    if (clipboard && content_ && clipboard->supportsSelection())
        clipboard->setMimeData(mimeDataOf(*content_), QClipboard::Selection);
}

} // namespace vellaro
