#include "platform/clipboard/XcbSelectionReader.h"

#include "platform/clipboard/ImageThumbnail.h"
#include "platform/clipboard/IncrementalTransfer.h"
#include "platform/clipboard/Logging.h"
#include "platform/clipboard/SelectionData.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Reply.h"

#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

constexpr qint64 textLimit = qint64(64) * 1024 * 1024;
constexpr qint64 listLimit = qint64(16) * 1024 * 1024;

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB");
}

// Waits up to the time-out for the answer to a conversion (SelectionNotify
// for `matching`, naming `property` or none) or for a new value of
// `matching` (PropertyNotify); other events are dropped. Null on time-out,
// or as soon as `stop` says so (checked before each event is taken, and
// whenever `wakeFd` is written).
X11Reply<xcb_generic_event_t> waitForEvent(xcb_connection_t* connection, std::uint8_t responseType,
                                           std::uint32_t matching, std::uint32_t property,
                                           std::chrono::milliseconds timeout, int wakeFd,
                                           const QDeadlineTimer& readDeadline,
                                           const std::function<bool()>& stop) {
    QDeadlineTimer deadline(timeout);
    if (readDeadline.deadline() < deadline.deadline())
        deadline = readDeadline;
    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
        while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            // A fast owner keeps events queued: a newer copy, or the end of
            // the read's time, must end the wait before the next one is taken.
            if (stop())
                return X11Reply<xcb_generic_event_t>();
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == responseType && responseType == XCB_SELECTION_NOTIFY) {
                // An answer to an earlier request that timed out names an older property.
                auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify->target == matching &&
                    (notify->property == XCB_ATOM_NONE || notify->property == property))
                    return event;
            }
            if (type == responseType && responseType == XCB_PROPERTY_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (notify->atom == matching && notify->state == XCB_PROPERTY_NEW_VALUE)
                    return event;
            }
        }
        if (xcb_connection_has_error(connection) || deadline.hasExpired() || stop())
            return X11Reply<xcb_generic_event_t>();
        pollfd waiting[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        ::poll(waiting, wakeFd >= 0 ? 2 : 1, int(std::max<qint64>(1, deadline.remainingTime())));
        if (waiting[1].revents & POLLIN) {
            eventfd_t ignored = 0;
            (void)::eventfd_read(wakeFd, &ignored);
        }
    }
}

} // namespace

XcbSelectionReader::XcbSelectionReader(std::chrono::milliseconds answerTimeout)
    : answerTimeout_(answerTimeout), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XcbSelectionReader::~XcbSelectionReader() {
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void XcbSelectionReader::supersede(std::int64_t changeCount) {
    std::int64_t newest = newestChange_.load();
    while (newest < changeCount && !newestChange_.compare_exchange_weak(newest, changeCount)) {
    }
    if (wakeFd_ >= 0)
        (void)::eventfd_write(wakeFd_, 1);
}

bool XcbSelectionReader::shouldStop() {
    if (reading_ && newestChange_.load() > *reading_) {
        lastOutcome_ = Outcome::superseded;
        return true;
    }
    return readDeadline_.hasExpired();
}

bool XcbSelectionReader::connect() {
    if (connection_)
        return true;
    if (connectFailed_)
        return false;
    // A worker's own connection: Qt's belongs to the main thread.
    owned_ = X11Connection::open();
    if (!owned_.isValid()) {
        owned_ = {};
        connectFailed_ = true;
        return false;
    }
    connection_ = owned_.get();
    window_ = xcb_generate_id(connection_);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, owned_.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    property_ = atom("VELLARO_SELECTION_0");
    return true;
}

std::uint32_t XcbSelectionReader::atom(const char* name) {
    return owned_.atoms().atom(name);
}

QStringList XcbSelectionReader::atomNames(const std::vector<std::uint32_t>& values) {
    if (names_.size() + qsizetype(values.size()) > maximumCachedNames)
        names_.clear();
    // Every unknown name is asked for before any answer is waited for.
    std::vector<std::pair<std::uint32_t, xcb_get_atom_name_cookie_t>> asked;
    for (const std::uint32_t value : values) {
        if (!names_.contains(value))
            asked.emplace_back(value, xcb_get_atom_name(connection_, value));
    }
    for (const auto& [value, cookie] : asked) {
        auto answer = x11Owned(xcb_get_atom_name_reply(connection_, cookie, nullptr));
        QString name;
        if (answer) {
            name = QString::fromLatin1(xcb_get_atom_name_name(answer.get()),
                                       xcb_get_atom_name_name_length(answer.get()));
        }
        names_.insert(value, name);
    }
    QStringList names;
    names.reserve(qsizetype(values.size()));
    for (const std::uint32_t value : values)
        names << names_.value(value);
    return names;
}

std::optional<XcbSelectionReader::Transfer>
XcbSelectionReader::convert(std::uint32_t target, qint64 limit, bool keepPrefix) {
    const std::uint32_t clipboard = atom("CLIPBOARD");
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, clipboard, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const auto event =
        waitForEvent(connection_, XCB_SELECTION_NOTIFY, target, property_, answerTimeout_, wakeFd_,
                     readDeadline_, [this] { return shouldStop(); });
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    if (!notify) {
        if (lastOutcome_ != Outcome::superseded)
            lastOutcome_ = Outcome::noAnswer;
        abandonProperty();
        return std::nullopt;
    }
    if (notify->property == XCB_ATOM_NONE)
        return std::nullopt;
    // One word more than the limit tells whether there is more.
    const std::uint32_t words = std::uint32_t(std::min<qint64>(limit / 4 + 1, UINT32_MAX / 4));
    auto property = x11Owned(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    // Deleted apart from the read, so a longer value cannot keep the next
    // answer from arriving; for INCR this asks for the first chunk.
    xcb_delete_property(connection_, window_, property_);
    if (!property)
        return std::nullopt;
    const int length = xcb_get_property_value_length(property.get());
    const auto* value = static_cast<const char*>(xcb_get_property_value(property.get()));
    if (property->type == atom("INCR")) {
        std::uint32_t announced = 0;
        if (length >= 4)
            std::memcpy(&announced, value, 4);
        // The announced size is at least what will come: too much is refused unread.
        if (announced > limit && !keepPrefix) {
            abandonProperty();
            Transfer transfer;
            transfer.tooLarge = true;
            transfer.size = announced;
            return transfer;
        }
        return readIncrementally(limit, keepPrefix, announced);
    }
    Transfer transfer;
    transfer.type = property->type;
    transfer.size = length + qint64(property->bytes_after);
    if (transfer.size > limit && !keepPrefix) {
        transfer.tooLarge = true;
        return transfer;
    }
    transfer.data = QByteArray(value, std::min<qint64>(length, limit));
    return transfer;
}

std::optional<XcbSelectionReader::Transfer>
XcbSelectionReader::readIncrementally(qint64 limit, bool keepPrefix, qint64 announced) {
    xcb_flush(connection_);
    IncrementalTransfer incoming(limit, keepPrefix);
    Transfer transfer;
    for (;;) {
        const auto event =
            waitForEvent(connection_, XCB_PROPERTY_NOTIFY, property_, property_, answerTimeout_,
                         wakeFd_, readDeadline_, [this] { return shouldStop(); });
        if (!event) {
            abandonProperty();
            if (incoming.state() == IncrementalTransfer::State::counting) {
                // Too large whatever else comes: its size so far is said.
                transfer.tooLarge = true;
                transfer.size = incoming.bytesSeen();
                return transfer;
            }
            if (lastOutcome_ != Outcome::superseded)
                lastOutcome_ = Outcome::noAnswer;
            return std::nullopt;
        }
        auto chunk = x11Owned(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 1, window_, property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                   nullptr));
        xcb_flush(connection_);
        if (!chunk)
            return std::nullopt;
        const int length = xcb_get_property_value_length(chunk.get());
        if (length > 0)
            transfer.type = chunk->type;
        switch (incoming.append(
            QByteArray(static_cast<const char*>(xcb_get_property_value(chunk.get())), length))) {
        case IncrementalTransfer::State::receiving:
        case IncrementalTransfer::State::counting:
            continue;
        case IncrementalTransfer::State::complete:
            // A prefix that was enough: the owner's later chunks must not
            // land in the next transfer.
            if (length > 0)
                abandonProperty();
            transfer.data = incoming.data();
            transfer.size = incoming.bytesSeen();
            return transfer;
        case IncrementalTransfer::State::tooLarge:
            transfer.tooLarge = true;
            transfer.size = std::max(announced, incoming.bytesSeen());
            return transfer;
        }
    }
}

void XcbSelectionReader::abandonProperty() {
    // An owner still sending to the old property cannot reach the next read.
    propertyIndex_ = (propertyIndex_ + 1) % 8;
    property_ = atom(QByteArray("VELLARO_SELECTION_" + QByteArray::number(propertyIndex_)));
}

std::optional<QByteArray> XcbSelectionReader::readTarget(const QStringList& offered,
                                                         const char* name, qint64 limit,
                                                         Transfer* tooLarge) {
    // Once the read is superseded or out of time, no other owner's answer is awaited.
    if (!offered.contains(QLatin1String(name)) || lastOutcome_ == Outcome::superseded ||
        readDeadline_.hasExpired())
        return std::nullopt;
    auto transfer = convert(atom(name), limit);
    if (!transfer)
        return std::nullopt;
    if (transfer->tooLarge) {
        if (tooLarge)
            *tooLarge = std::move(*transfer);
        return std::nullopt;
    }
    return transfer->data;
}

XcbSelectionReader::OwnerStamp XcbSelectionReader::ownerStamp() {
    if (!connect())
        return {};
    auto owner = x11Owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("CLIPBOARD")), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return {};
    OwnerStamp stamp{owner->owner, 0};
    readDeadline_ = QDeadlineTimer(readBound);
    // Every owner answers TIMESTAMP with the time it took the selection.
    if (const auto time = convert(atom("TIMESTAMP"), 64); time && time->data.size() >= 4)
        std::memcpy(&stamp.since, time->data.constData(), 4);
    readDeadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
    return stamp;
}

void XcbSelectionReader::readText(PasteboardContent& content) {
    for (const SelectionData::TextTarget& target : SelectionData::textTargets) {
        Transfer tooLarge;
        if (const auto bytes = readTarget(content.types, target.name, textLimit, &tooLarge)) {
            content.text = CopiedText(SelectionData::decodeText(*bytes, target));
            return;
        }
        if (tooLarge.tooLarge) {
            // The same text under another name is no smaller.
            qCWarning(lcPasteboard).noquote()
                << "A copied text of" << megabytes(tooLarge.size) << "is over the"
                << megabytes(textLimit) << "limit and is not recorded";
            return;
        }
    }
}

PasteboardContent XcbSelectionReader::read(std::int64_t changeCount) {
    PasteboardContent content;
    content.changeCount = changeCount;
    if (!connect())
        return content;
    reading_ = changeCount;
    readDeadline_ = QDeadlineTimer(readBound);
    lastOutcome_ = Outcome::answered;
    struct EndRead {
        XcbSelectionReader& reader;
        ~EndRead() {
            reader.reading_.reset();
            reader.readDeadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
            if (reader.lastOutcome_ == Outcome::noAnswer)
                qCInfo(lcPasteboard) << "The clipboard's owner did not answer in time; its copy "
                                        "is not recorded";
        }
    } endRead{*this};

    // Only the first targets are looked at, so the list is read only that far.
    const auto targets =
        convert(atom("TARGETS"), qint64(SelectionData::maximumTargets) * 4, /*keepPrefix=*/true);
    if (!targets || targets->type != XCB_ATOM_ATOM)
        return content;
    content.types = atomNames(SelectionData::targetAtoms(targets->data));

    readText(content);
    // A concealed copy is only offered to paste as plain text, never kept.
    if (content.isConcealed())
        return content;

    if (const auto list = readTarget(content.types, "text/uri-list", listLimit)) {
        if (auto files = SelectionData::fileList(*list))
            content.files = std::move(*files);
    }
    if (!content.files.isEmpty() || content.text)
        return content;

    // PNG before TIFF when both are offered: the TIFF form is usually made
    // for us, often uncompressed (larger, sooner over the cap), and Qt
    // decodes TIFF only with an extra plugin: the entry would show no picture.
    for (const auto& [target, type] : {std::pair("image/png", PasteboardContent::pngType),
                                       std::pair("image/tiff", PasteboardContent::tiffType)}) {
        if (!content.types.contains(QLatin1String(target)))
            continue;
        // The first image form offered is the one; an oversized one ends the read.
        content.imageType = QString::fromLatin1(type);
        Transfer tooLarge;
        content.imageData =
            readTarget(content.types, target, PasteboardContent::maximumImageSize, &tooLarge);
        content.imageTooLarge = tooLarge.tooLarge;
        if (content.imageData)
            content.imageThumbnail = imageThumbnail(*content.imageData);
        break;
    }
    return content;
}

} // namespace vellaro
