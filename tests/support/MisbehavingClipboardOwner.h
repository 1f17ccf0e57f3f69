#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <thread>

namespace vellaro::test {

// Another X client owning the CLIPBOARD selection and answering it badly,
// on a connection and a thread of its own (to the server it is one more
// program). Gone with the object.
class MisbehavingClipboardOwner {
public:
    enum class Behaviour {
        neverAnswers,
        answersTargetsOnly,
        // Starts the text in increments, sends one chunk and disconnects.
        diesMidTransfer,
        // Sends the text in increments of 1,000 bytes, one every 0.9 s.
        dripsIncrements,
        // Offers a million targets no one has named, the text first.
        offersHugeTargetList,
        // Answers at once, and copies anew ("copy 1", "copy 2", ...) at a
        // steady rate: a program copying faster than anyone reads.
        floodsCopies,
    };
    static constexpr char text[] = "from the misbehaving owner";

    // `copies` at `perSecond`: for floodsCopies.
    explicit MisbehavingClipboardOwner(Behaviour behaviour, int copies = 0, int perSecond = 1);
    ~MisbehavingClipboardOwner();
    MisbehavingClipboardOwner(const MisbehavingClipboardOwner&) = delete;
    MisbehavingClipboardOwner& operator=(const MisbehavingClipboardOwner&) = delete;

    // Took the selection (the constructor waits for that).
    bool owns() const { return owns_; }
    // Requests received (answered or not), and those for the text.
    int requests() const { return requests_; }
    int textRequests() const { return textRequests_; }
    // Copies made so far (floodsCopies).
    int copiesMade() const { return copiesMade_; }

private:
    struct Connection;
    void run(Connection& connection);

    Behaviour behaviour_;
    int copies_;
    int perSecond_;
    std::atomic<int> copiesMade_{0};
    std::atomic<bool> owns_{false};
    std::atomic<bool> ready_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> textRequests_{0};
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace vellaro::test
