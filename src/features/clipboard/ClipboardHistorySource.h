#pragma once

#include "features/clipboard/ClipboardEntry.h"

#include <vector>

namespace vellaro {

// What the clipboard history window asks of the clipboard section: its
// entries, newest first, a paste of one, and forgetting them all. Main thread.
class ClipboardHistorySource {
public:
    virtual ~ClipboardHistorySource() = default;

    virtual const std::vector<ClipboardEntry>& entries() const = 0;
    // Copies the entry, then pastes it into the window in front.
    virtual void paste(const ClipboardEntry& entry) = 0;
    // Forgets every entry and deletes the sealed history, without asking.
    virtual void clearHistory() = 0;
};

} // namespace vellaro
