#pragma once

#include "platform/clipboard/PasteboardContent.h"
#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace vellaro {

// Reads the CLIPBOARD selection over an X connection of its own, so an owner
// that never answers costs only this thread its time-out: TARGETS first,
// then only the targets needed, large data in increments (INCR). One read
// has a bound for each answer and one for the whole, and ends at once when
// a newer copy supersedes it. Serves one call at a time, from whichever
// thread; `supersede` may be called from any thread at any time.
class XcbSelectionReader {
public:
    static constexpr std::chrono::milliseconds requestTimeout{1000};
    // A whole read, also from an owner that sends a chunk just within each
    // request's time-out; generous, since a newer copy ends a read anyway.
    static constexpr std::chrono::milliseconds readBound{20000};
    // Names of targets remembered; past it the cache starts again.
    static constexpr int maximumCachedNames = 4096;

    // `answerTimeout`: how long each answer of an owner is waited for.
    explicit XcbSelectionReader(std::chrono::milliseconds answerTimeout = requestTimeout);
    ~XcbSelectionReader();
    XcbSelectionReader(const XcbSelectionReader&) = delete;
    XcbSelectionReader& operator=(const XcbSelectionReader&) = delete;

    // Everything needed of the current content; empty when there is no X
    // display or no owner, or when a newer change superseded the read.
    PasteboardContent read(std::int64_t changeCount);

    // Change `changeCount` happened: a read of an older one ends at once.
    void supersede(std::int64_t changeCount);

    // Who owns the selection and since when: without XFixes, a change of
    // either is how a new copy shows.
    struct OwnerStamp {
        std::uint32_t owner = 0;
        std::uint32_t since = 0;
        bool operator==(const OwnerStamp&) const = default;
    };
    OwnerStamp ownerStamp();

private:
    struct Transfer {
        std::uint32_t type = 0;
        QByteArray data;
        bool tooLarge = false;
        qint64 size = 0; // what the owner offered, also when too large
    };
    enum class Outcome { answered, noAnswer, superseded };

    bool connect();
    std::uint32_t atom(const char* name);
    QStringList atomNames(const std::vector<std::uint32_t>& atoms);
    std::optional<Transfer> convert(std::uint32_t target, qint64 limit, bool keepPrefix = false);
    std::optional<Transfer> readIncrementally(qint64 limit, bool keepPrefix, qint64 announced);
    void abandonProperty();
    std::optional<QByteArray> readTarget(const QStringList& offered, const char* name, qint64 limit,
                                         Transfer* tooLarge = nullptr);
    void readText(PasteboardContent& content);
    // Ends a wait early: the read was superseded or its bound has passed.
    bool shouldStop();

    std::chrono::milliseconds answerTimeout_;
    X11Connection owned_;
    xcb_connection_t* connection_ = nullptr;
    bool connectFailed_ = false;
    std::uint32_t window_ = 0;
    std::uint32_t property_ = 0;
    int propertyIndex_ = 0;
    QHash<std::uint32_t, QString> names_;
    // Wakes a wait when a newer change comes.
    int wakeFd_ = -1;
    std::atomic<std::int64_t> newestChange_{0};
    std::optional<std::int64_t> reading_;
    QDeadlineTimer readDeadline_{QDeadlineTimer::Forever};
    Outcome lastOutcome_ = Outcome::answered;
};

} // namespace vellaro
