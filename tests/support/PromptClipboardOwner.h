#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>

namespace vellaro::test {

// Another program owning the CLIPBOARD selection with one target, on an X
// connection and a thread of its own, answering every request at once: a
// value over one chunk goes in increments (INCR), each sent as soon as the
// requestor asks for it. Where a test needs megabytes moved, this owner is
// as fast as the X server lets it be, with no real program's pace to race on
// a busy machine (the slow owners are MisbehavingClipboardOwner's). Gone
// with the object.
class PromptClipboardOwner {
public:
    static constexpr int chunkBytes = 1024 * 1024;

    // `announcesSize`: INCR says the value's size (as Qt does), or 0 (as xclip does).
    PromptClipboardOwner(const QByteArray& target, QByteArray data, bool announcesSize = false);
    ~PromptClipboardOwner();
    PromptClipboardOwner(const PromptClipboardOwner&) = delete;
    PromptClipboardOwner& operator=(const PromptClipboardOwner&) = delete;

    // Took the selection (the constructor waits for that).
    bool owns() const { return owns_; }
    // The bytes of the value sent so far, over every request.
    qint64 bytesSent() const { return bytesSent_; }

private:
    struct Connection;
    void run(Connection& connection);

    QByteArray target_;
    QByteArray data_;
    bool announcesSize_;
    std::atomic<bool> owns_{false};
    std::atomic<qint64> bytesSent_{0};
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace vellaro::test
