#pragma once

#include "platform/keptfiles/KeptSaver.h"
#include "support/WaitUntil.h"

namespace vellaro {

// Waits for the saves of a store (anything holding a `saver_`, down to its
// KeptSaver) to be answered, running the event loop meanwhile.
class KeptSaverTestAccess {
public:
    // Reading what is saved needs no more than a const owner.
    template <class Owner>
    static KeptSaver& saverOf(const Owner& owner) {
        return saverOf(*owner.saver_);
    }
    static KeptSaver& saverOf(KeptSaver& saver) { return saver; }

    // The same for what a section's store (its `store_`) saves.
    template <class Section>
    static bool storeSettled(Section& section) {
        return settled(section.store_);
    }

    // Every change handed over is written and taken in (retries included).
    template <class Owner>
    static bool settled(const Owner& owner) {
        KeptSaver& saver = saverOf(owner);
        return test::waitUntil([&] {
            return saver.handed_ == saver.answered_ && !saver.changedSinceHanded_ && !saver.retry_;
        });
    }
    // Every change handed over was refused by a lock held elsewhere and waits
    // for its retry.
    template <class Owner>
    static bool refusedByTheLock(Owner& owner) {
        KeptSaver& saver = saverOf(owner);
        return test::waitUntil([&] { return saver.handed_ == saver.answered_ && saver.retry_; });
    }
};

} // namespace vellaro
