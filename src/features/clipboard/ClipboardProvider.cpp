/*
 * Records clipboard copies into a newest-first history, builds the dial's menu items from it, and
 * pastes chosen entries. A change is detected by comparing the pasteboard's change count with
 * lastChangeCount_; poll runs when the pasteboard finishes reading content or when the front
 * application changes. capture turns the content into an entry, prepends it, trims to the
 * retention and hands the whole list to the store. The store's loaded history goes behind copies
 * made during the load, and records the store reports removed elsewhere are dropped. Pastes run
 * through a queue: each writes its entry, waits pasteDelay and any keyboard grab, types the
 * shortcut into the window focused at the start, and the next begins pasteDelay later.
 */
#include "features/clipboard/ClipboardProvider.h"

#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/FrontApplication.h"
#include "features/clipboard/HistoryMerge.h"
#include "features/clipboard/Logging.h"
#include "model/SettingsStore.h"
#include "platform/clipboard/Pasteboard.h"
#include "platform/input/KeySender.h"
#include "platform/windows/WindowAccessTrust.h"

#include <QPointer>

#include <algorithm>

namespace vellaro {

namespace {

// A copy may hold any number of files, named by another program: the first
// few names, each cut as a title is, and how many more there are.
QString fileNamesPreview(const QList<QUrl>& files) {
    QStringList lines;
    for (qsizetype i = 0; i < files.size() && i < ClipboardProvider::fileNamesShown; ++i)
        lines << CopiedText::leadingCharacters(files[i].fileName(), CopiedText::titleCharacters);
    // With 10 files and fileNamesShown 8 this gives eight name lines and then "and 2 more"; with
    // exactly 8 files there is no count line.
    if (files.size() > ClipboardProvider::fileNamesShown)
        lines
            << QStringLiteral("and %1 more").arg(files.size() - ClipboardProvider::fileNamesShown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Seeding lastChangeCount_ here makes poll return early until the count moves, which is how the
// starting content stays out of the history.
ClipboardProvider::ClipboardProvider(Services services, std::unique_ptr<ClipboardStore> store)
    : services_(std::move(services)), store_(std::move(store)),
      lastChangeCount_(services_.pasteboard.changeCount()) {
    // The store may call back after this object is destroyed; the QPointer turns those late calls
    // into no-ops.
    QPointer<ClipboardProvider> self(this);
    store_->load([self](std::vector<StoredEntry> records, bool savesWereHeld) {
        if (self)
            self->mergeLoaded(std::move(records), savesWereHeld);
    });
    store_->onRemovedElsewhere([self](std::vector<StoredEntry> records) {
        if (self)
            self->forget(records);
    });
    // Polls with no source, so capture credits a pending credit for this count or else the
    // application in front.
    connect(&services_.pasteboard, &Pasteboard::contentRead, this, [this] { poll(); });
    // A focus change passes the application that lost the focus, so a copy still being read can be
    // credited to it.
    connect(&services_.frontApplication, &FrontApplication::changed, this,
            [this](const std::optional<SourceApplication>& previous) { poll(previous); });
}

ClipboardProvider::~ClipboardProvider() = default;

void ClipboardProvider::poll(const std::optional<SourceApplication>& from) {
    // An unchanged count means nothing new, and that includes this program's own writes, which
    // copy and pastePlainText fold into lastChangeCount_.
    const std::int64_t count = services_.pasteboard.changeCount();
    if (count == lastChangeCount_)
        return;
    const std::optional<PasteboardContent>& content = services_.pasteboard.content();
    // Content read for an older count is not this change's; lastChangeCount_ stays put, so the
    // next contentRead poll tries again.
    if (!content || content->changeCount != count) {
        // Still being read: the first application to lose the focus meanwhile made it.
        if (from && (!pendingCredit_ || pendingCredit_->first != count))
            pendingCredit_ = std::pair(count, *from);
        return;
    }
    // Set before capture, so a change that capture skips (concealed, excluded, blank) is not
    // retried either.
    lastChangeCount_ = count;
    std::optional<SourceApplication> credit = from;
    // A source passed to this call wins over one remembered for the same count; a remembered
    // credit for another count is simply dropped.
    if (!credit && pendingCredit_ && pendingCredit_->first == count)
        credit = pendingCredit_->second;
    pendingCredit_.reset();
    capture(*content, credit);
}

void ClipboardProvider::capture(const PasteboardContent& content,
                                const std::optional<SourceApplication>& from) {
    if (content.isConcealed()) {
        qCDebug(lcClipboard) << "Skipped concealed/transient pasteboard content";
        return;
    }
    const std::optional<SourceApplication> source =
        from ? from : services_.frontApplication.current();
    // Exclusion goes by bundle ID only: a source with an empty ID is never excluded.
    if (source && !source->bundleID.isEmpty() &&
        services_.settings.settings().clipboardExcluded.contains(source->bundleID))
        return;
    std::optional<QString> sourceName;
    // An empty application name leaves sourceName unset, so the caption later falls back to
    // "Unknown".
    if (source && !source->name.isEmpty())
        sourceName = CopiedText::leadingCharacters(source->name, CopiedText::titleCharacters);

    std::optional<Kind> kind = kindOf(content);
    if (!kind)
        return;
    // Title and preview were derived where the content was read.
    Entry::Derived derived{std::nullopt, std::nullopt, content.imageThumbnail};
    // kindOf prefers files, so text that came along with files does not supply the title or
    // preview.
    if (content.files.isEmpty() && content.text) {
        derived.title = content.text->title();
        derived.preview = content.text->preview();
    }
    Entry entry = Entry::make(std::move(*kind), sourceName, services_.now(), std::move(derived));
    // Only a repeat of the newest entry is dropped: copying A, B, then A again keeps both As.
    if (!entries_.empty() && entries_.front().kind == entry.kind)
        return;
    entries_.insert(entries_.begin(), std::move(entry));
    // Trimming comes before the notification and the save, so neither sees more entries than the
    // retention allows.
    trimToRetention();
    changed();
    saveHistory();
}

std::optional<ClipboardProvider::Kind>
ClipboardProvider::kindOf(const PasteboardContent& content) const {
    // Tried in order files, text, image: blank text yields no entry even when an image is also
    // present.
    if (!content.files.isEmpty())
        return Kind{Kind::Files{content.files}};
    if (content.text) {
        if (content.text->isBlank())
            return std::nullopt;
        if (content.text->webAddress())
            return Kind{Kind::Url{*content.text->webAddress()}};
        return Kind{Kind::Text{content.text->text()}};
    }
    // An image needs the reader's too-large flag unset and its bytes within maximumImageSize.
    if (content.imageData && !content.imageTooLarge &&
        content.imageData->size() <= PasteboardContent::maximumImageSize)
        return Kind{Kind::Image{*content.imageData, content.imageType}};
    return std::nullopt;
}

void ClipboardProvider::trimToRetention() {
    // A retention of zero or less still keeps one entry: a setting of 0 gives keep 1, so the copy
    // just made survives.
    const std::int64_t keep =
        std::max<std::int64_t>(services_.settings.settings().clipboardRetention, 1);
    if (std::int64_t(entries_.size()) > keep)
        entries_.resize(std::size_t(keep));
}

void ClipboardProvider::clearHistory() {
    // Memory is emptied before changed() so listeners see the empty list; the store's clear does
    // its file work on its worker thread.
    entries_.clear();
    store_->clear(services_.now());
    changed();
}

// Entries are compared in their stored form; gone holds one flag per entry, in the order of
// entries_.
void ClipboardProvider::forget(const std::vector<StoredEntry>& records) {
    std::vector<StoredEntry> stored;
    stored.reserve(entries_.size());
    for (const Entry& entry : entries_)
        stored.push_back(entry.toStored());
    const std::vector<bool> gone = recordsAmong(stored, records);
    std::size_t index = 0;
    // index counts the predicate's calls, pairing each entry with its flag in gone.
    const auto removed = std::erase_if(entries_, [&](const Entry&) { return gone[index++]; });
    if (removed > 0)
        changed();
}

// The whole list goes each time; the store's save replaces any list still waiting with this one.
void ClipboardProvider::saveHistory() {
    std::vector<StoredEntry> records;
    records.reserve(entries_.size());
    for (const Entry& entry : entries_)
        records.push_back(entry.toStored());
    store_->save(std::move(records));
}

// Loaded records are appended behind the entries captured during the load, which are newer;
// records fromStored rejects are skipped.
void ClipboardProvider::mergeLoaded(std::vector<StoredEntry> records, bool savesWereHeld) {
    const std::size_t before = entries_.size();
    for (const StoredEntry& record : records) {
        if (auto entry = Entry::fromStored(record))
            entries_.push_back(std::move(*entry));
    }
    // Trims and notifies only when something was added.
    if (entries_.size() != before) {
        trimToRetention();
        changed();
    }
    // Copies made while the history was loading were not written: write them with it.
    if (savesWereHeld)
        saveHistory();
}

std::vector<MenuItem> ClipboardProvider::items() {
    std::vector<MenuItem> items;
    QPointer<ClipboardProvider> self(this);
    const std::optional<PasteboardContent>& content = services_.pasteboard.content();
    // The content counts only if it was read for the present change; a stale read offers no
    // plain-text paste.
    const bool current = content && content->changeCount == services_.pasteboard.changeCount();
    if (current && content->text && !content->text->isBlank()) {
        MenuItem item(QStringLiteral("Paste as Plain Text"),
                      MenuItem::Icon::symbol(QStringLiteral("textformat")));
        // The text is captured by value, so the action pastes what was on the clipboard when the
        // menu was built.
        const QString text = content->text->text();
        item.action = [self, text] {
            if (self)
                self->pastePlainText(text);
        };
        // A password from a password manager must not appear on screen.
        if (!content->isConcealed())
            item.preview = MenuItem::Preview::text(content->text->preview());
        items.push_back(std::move(item));
    }
    // With an empty history the plain-text item alone is returned, or a placeholder when there is
    // none; no History item is added.
    if (entries_.empty()) {
        if (items.empty())
            items.emplace_back(QStringLiteral("Clipboard Is Empty"),
                               MenuItem::Icon::symbol(QStringLiteral("doc.on.clipboard")));
        return items;
    }
    // At most maximumFanEntries go on the dial while the History item gives the full count: 12
    // entries give five items and "12 items".
    const std::size_t shown = std::min<std::size_t>(entries_.size(), maximumFanEntries);
    for (std::size_t i = 0; i < shown; ++i)
        items.push_back(menuItem(entries_[i]));
    MenuItem history(QStringLiteral("History…"),
                     MenuItem::Icon::symbol(QStringLiteral("clock.arrow.circlepath")));
    history.sublabel = entries_.size() == 1 ? QStringLiteral("1 item")
                                            : QStringLiteral("%1 items").arg(entries_.size());
    history.action = [self] {
        if (self && self->services_.showHistory)
            self->services_.showHistory();
    };
    items.push_back(std::move(history));
    return items;
}

MenuItem ClipboardProvider::menuItem(const Entry& entry) {
    QPointer<ClipboardProvider> self(this);
    // A stored image shows its symbol until its thumbnail is decoded.
    const QImage icon = entry.icon([self] {
        if (self)
            self->changed();
    });
    MenuItem item(entry.title, icon.isNull() ? MenuItem::Icon::symbol(entry.symbolName)
                                             : MenuItem::Icon::image(icon));
    item.sublabel = entry.sourceApp;
    // The entry is captured by value, so the action still pastes it after the history has changed.
    auto pasteEntry = [self, entry] {
        if (self)
            self->paste(entry);
    };
    item.action = pasteEntry;
    item.menuActions.emplace_back(QStringLiteral("Paste"), pasteEntry);
    item.menuActions.emplace_back(QStringLiteral("Copy Only"), [self, entry] {
        if (self)
            self->copy(entry);
    });
    // Only text gets the plain-text action and the entry's stored preview; a URL's preview is cut
    // from its address here.
    if (const auto* text = std::get_if<Kind::Text>(&entry.kind.value)) {
        item.menuActions.emplace_back(QStringLiteral("Paste as Plain Text"),
                                      [self, text = text->text] {
                                          if (self)
                                              self->pastePlainText(text);
                                      });
        item.preview = MenuItem::Preview::text(entry.preview);
    } else if (const auto* url = std::get_if<Kind::Url>(&entry.kind.value)) {
        item.preview =
            MenuItem::Preview::text(CopiedText::leadingCharacters(url->address, previewCharacters));
    } else if (const auto* files = std::get_if<Kind::Files>(&entry.kind.value)) {
        item.preview = MenuItem::Preview::text(fileNamesPreview(files->files));
    } else if (!icon.isNull()) {
        item.preview = MenuItem::Preview::image(icon);
    }
    // Gives captions such as "Editor · 2 min ago".
    item.previewCaption = entry.sourceApp.value_or(QStringLiteral("Unknown")) +
                          QStringLiteral(" · ") + entry.relativeTime(services_.now());
    return item;
}

void ClipboardProvider::copy(const Entry& entry) {
    Pasteboard& pasteboard = services_.pasteboard;
    if (const auto* text = std::get_if<Kind::Text>(&entry.kind.value))
        pasteboard.writeText(text->text);
    else if (const auto* url = std::get_if<Kind::Url>(&entry.kind.value))
        pasteboard.writeText(url->address);
    else if (const auto* files = std::get_if<Kind::Files>(&entry.kind.value))
        pasteboard.writeFiles(files->files);
    else if (const auto* image = std::get_if<Kind::Image>(&entry.kind.value))
        pasteboard.writeImage(image->data, image->type);
    // The program's own write is not a copy to record.
    lastChangeCount_ = pasteboard.changeCount();
}

// The write is deferred to the queue, so it cannot replace the clipboard while an earlier paste's
// window may still be reading it.
void ClipboardProvider::paste(const Entry& entry) {
    queuePaste([this, entry] { copy(entry); });
}

// Writes only the text string and folds the write into lastChangeCount_ as copy does, so it is not
// recorded.
void ClipboardProvider::pastePlainText(const QString& text) {
    queuePaste([this, text] {
        services_.pasteboard.writeText(text);
        lastChangeCount_ = services_.pasteboard.changeCount();
    });
}

// A paste queued while another is in flight waits its turn; otherwise it starts at once.
void ClipboardProvider::queuePaste(std::function<void()> write) {
    pasteQueue_.push_back(std::move(write));
    if (!pasting_)
        startNextPaste();
}

// pasting_ is cleared on entry because this is also the continuation scheduled after each paste
// ends.
void ClipboardProvider::startNextPaste() {
    pasting_ = false;
    while (!pasting_ && !pasteQueue_.empty()) {
        const std::function<void()> write = std::move(pasteQueue_.front());
        pasteQueue_.pop_front();
        write();
        // Without the grant the entry stays on the clipboard for the user to paste.
        if (!services_.windowAccess.isTrusted())
            continue;
        pasting_ = true;
        // The window focused now, before the delay, is the one the paste must reach; typePaste
        // checks it is still in front.
        const std::uint32_t target = services_.keySender.focusedWindow();
        QPointer<ClipboardProvider> self(this);
        // The deadline counts from now, so after the first 120 ms the grab is waited on for at
        // most 5 s more.
        const Scheduler::TimePoint giveUpAt =
            services_.scheduler.now() + pasteDelay + grabLongestWait;
        services_.scheduler.schedule(pasteDelay, [self, target, giveUpAt] {
            if (self)
                self->typeOnceUngrabbed(target, giveUpAt);
        });
    }
}

void ClipboardProvider::typeOnceUngrabbed(std::uint32_t target, Scheduler::TimePoint giveUpAt) {
    QPointer<ClipboardProvider> self(this);
    // The dial opened again holds the keyboard: the keystroke would reach it.
    if (services_.keyboardGrabbed()) {
        // Looks again every grabCheckInterval (20 ms) until the deadline; past it the keystroke is
        // skipped.
        if (services_.scheduler.now() < giveUpAt) {
            services_.scheduler.schedule(grabCheckInterval, [self, target, giveUpAt] {
                if (self)
                    self->typeOnceUngrabbed(target, giveUpAt);
            });
            return;
        }
        qCInfo(lcClipboard) << "The dial kept the keyboard; the entry stays on the clipboard";
    } else {
        typePaste(target);
    }
    // The window reads the clipboard after the keystroke: the next entry is
    // not written before it can have done so.
    services_.scheduler.schedule(pasteDelay, [self] {
        if (self)
            self->startNextPaste();
    });
}

void ClipboardProvider::typePaste(std::uint32_t target) {
    // A window that closed (or lost the focus) since the choice must not
    // pass the paste on to the one behind it.
    if (target != 0 && services_.keySender.focusedWindow() != target) {
        qCInfo(lcClipboard) << "The window in front changed; the entry stays on the clipboard";
        return;
    }
    postPasteKeystroke();
}

void ClipboardProvider::postPasteKeystroke() {
    // keySender picks the shortcut for the window in front; the primary selection is filled before
    // the keystroke so it holds the entry when the window reads it.
    const PasteKeystroke keystroke = services_.keySender.pasteKeystroke();
    // A window that pastes only the primary selection gets the entry there too.
    if (keystroke == PasteKeystroke::shiftInsertPrimary)
        services_.pasteboard.copyToPrimary();
    // A failed send is only logged; the queue still moves on from typeOnceUngrabbed.
    if (!services_.keySender.sendPaste(keystroke))
        qCWarning(lcClipboard) << "Could not type the paste shortcut";
}

} // namespace vellaro
