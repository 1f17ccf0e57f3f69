#pragma once

#include <algorithm>
#include <vector>

namespace vellaro {

namespace keyedListMerge {

template <class T, class KeyOf, class Key>
const T* find(const std::vector<T>& list, const KeyOf& keyOf, const Key& key) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const T& entry) { return keyOf(entry) == key; });
    return found == list.end() ? nullptr : &*found;
}

// Whether `changed` puts the entries it shares with `before` in another order.
template <class T, class KeyOf>
bool reorders(const std::vector<T>& before, const std::vector<T>& changed, const KeyOf& keyOf) {
    std::vector<const T*> kept;
    for (const T& entry : before) {
        if (find(changed, keyOf, keyOf(entry)))
            kept.push_back(&entry);
    }
    std::size_t next = 0;
    for (const T& entry : changed) {
        if (!find(before, keyOf, keyOf(entry)))
            continue;
        if (next >= kept.size() || !(keyOf(*kept[next]) == keyOf(entry)))
            return true;
        ++next;
    }
    return false;
}

} // namespace keyedListMerge

// A list one copy of the program keeps in a file that other copies sharing
// the home write as well: what this copy changed since it last read or wrote
// the file (`lastSynced` to `ours`), laid over what the file holds now
// (`onDisk`). An entry either side added stays; one either side removed
// stays removed; one this copy changed takes this copy's form, any other
// the file's. The order is this copy's where it reordered, else the
// file's; an entry only the other side holds follows the entry it followed
// there (last where the lists share none). Entries are told apart by `keyOf`.
template <class T, class KeyOf>
std::vector<T> mergeKeyedLists(const std::vector<T>& lastSynced, const std::vector<T>& ours,
                               const std::vector<T>& onDisk, KeyOf keyOf) {
    using keyedListMerge::find;
    // Nobody else wrote: this copy's list as it stands.
    if (onDisk == lastSynced)
        return ours;
    const auto kept = [&](const T& entry) {
        const auto key = keyOf(entry);
        const bool inOurs = find(ours, keyOf, key);
        const bool onDiskToo = find(onDisk, keyOf, key);
        return (inOurs && onDiskToo) || !find(lastSynced, keyOf, key);
    };
    const auto form = [&](const T& entry) -> const T& {
        const auto key = keyOf(entry);
        const T* mine = find(ours, keyOf, key);
        const T* before = find(lastSynced, keyOf, key);
        const T* saved = find(onDisk, keyOf, key);
        if (mine && (!before || !(*mine == *before)))
            return *mine;
        return saved ? *saved : entry;
    };
    const bool reordered = keyedListMerge::reorders(lastSynced, ours, keyOf);
    const std::vector<T>& leading = reordered ? ours : onDisk;
    const std::vector<T>& other = reordered ? onDisk : ours;

    std::vector<T> merged;
    for (const T& entry : leading) {
        if (kept(entry) && !find(merged, keyOf, keyOf(entry)))
            merged.push_back(form(entry));
    }
    // Where an entry goes that follows none the merge holds: first, unless
    // the two lists share nothing (a list begun before the file was there).
    const bool shareAny = std::any_of(other.begin(), other.end(), [&](const T& entry) {
        return find(merged, keyOf, keyOf(entry)) != nullptr;
    });
    std::size_t at = shareAny ? 0 : merged.size();
    for (const T& entry : other) {
        const auto key = keyOf(entry);
        const auto placed = std::find_if(merged.begin(), merged.end(),
                                         [&](const T& held) { return keyOf(held) == key; });
        if (placed != merged.end()) {
            at = std::size_t(placed - merged.begin()) + 1;
            continue;
        }
        if (!kept(entry))
            continue;
        merged.insert(merged.begin() + std::ptrdiff_t(at), form(entry));
        ++at;
    }
    return merged;
}

} // namespace vellaro
