#pragma once

#include "platform/clipboard/Pasteboard.h"

#include "platform/clipboard/XcbSelectionReader.h"
#include "platform/time/Scheduler.h"

#include <QFutureWatcher>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QMimeData;

namespace vellaro {

class X11SelectionWatcher;

// The X clipboard. Another program's copy is seen when XFixes reports that
// the CLIPBOARD selection changed hands (an event, nothing polls); only a
// server without XFixes is asked every few seconds who owns it and since
// when. The program's own writes count at once, through QClipboard. Content
// is never read through QClipboard on the main thread, where an owner that
// never answers would block it for seconds: a reader with its own X
// connection reads it on the abandonable pool, one request at a time, and
// hands the result back; a newer copy ends the read of an older one at once,
// and quitting never waits for a read.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    // `scheduler` times the polls; `answerTimeout`: how long the reader waits
    // for each answer of an owner.
    explicit X11Pasteboard(
        Scheduler& scheduler, QObject* parent = nullptr,
        std::chrono::milliseconds answerTimeout = XcbSelectionReader::requestTimeout);
    ~X11Pasteboard() override;

    std::int64_t changeCount() const override { return changeCount_; }
    const std::optional<PasteboardContent>& content() const override { return content_; }

    void writeText(const QString& text) override;
    void writeFiles(const QList<QUrl>& files) override;
    void writeImage(const QByteArray& data, const QString& imageType) override;
    void copyToPrimary() override;

    static constexpr std::chrono::seconds pollInterval{2};

private:
    friend struct X11PasteboardTestAccess;

    // Whether changes are found by asking every few seconds (no XFixes).
    bool polls() const;

    // Runs on the pool with the reader; what it returns runs back here.
    using ReaderJob = std::function<std::function<void()>(XcbSelectionReader&)>;

    void clipboardChanged();
    void schedulePoll();
    void pollOwner();
    void onReader(ReaderJob job);
    void startReaderJob();
    bool isOwnWindow(std::uint32_t window) const;
    void requestRead();
    void readFinished(PasteboardContent content);
    void write(QMimeData* data, PasteboardContent snapshot);
    static QMimeData* mimeDataOf(const PasteboardContent& content);

    std::int64_t changeCount_ = 0;
    std::optional<PasteboardContent> content_;
    bool writing_ = false;
    bool readInFlight_ = false;
    Scheduler& scheduler_;
    std::shared_ptr<XcbSelectionReader> reader_;
    std::deque<ReaderJob> readerJobs_;
    QFutureWatcher<std::function<void()>> readerAnswer_;
    bool readerBusy_ = false; // a job is on the pool
    std::unique_ptr<X11SelectionWatcher> watcher_;
    bool polls_ = false; // only without XFixes
    Scheduler::TaskId pollTask_ = 0;
    XcbSelectionReader::OwnerStamp lastStamp_;
    bool pollInFlight_ = false;
    // Windows made on Qt's connection: the program's own ownership.
    std::uint32_t ownIdBase_ = 0;
    std::uint32_t ownIdMask_ = 0;
};

} // namespace vellaro
