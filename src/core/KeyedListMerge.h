#pragma once

#include <QHash>

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <type_traits>
#include <vector>

namespace vellaro {

namespace keyedListMerge {

// One list's keys, each computed once, and where each key first appears:
// the lists come from files another copy wrote, so every lookup is by hash.
template <class T, class Key>
struct Indexed {
    const std::vector<T>& entries;
    std::vector<Key> keys;
    QHash<Key, std::size_t> first;

    template <class KeyOf>
    Indexed(const std::vector<T>& list, const KeyOf& keyOf) : entries(list) {
        keys.reserve(list.size());
        first.reserve(qsizetype(list.size()));
        for (const T& entry : list)
            keys.push_back(keyOf(entry));
        // From the back, so that the first entry of a key is the one kept.
        for (std::size_t i = list.size(); i-- > 0;)
            first.insert(keys[i], i);
    }

    bool holds(const Key& key) const { return first.contains(key); }
    const T* find(const Key& key) const {
        const auto found = first.constFind(key);
        return found == first.cend() ? nullptr : &entries[*found];
    }
};

// Whether `changed` puts the entries it shares with `before` in another order.
template <class T, class Key>
bool reorders(const Indexed<T, Key>& before, const Indexed<T, Key>& changed) {
    std::vector<const Key*> kept;
    for (const Key& key : before.keys) {
        if (changed.holds(key))
            kept.push_back(&key);
    }
    std::size_t next = 0;
    for (const Key& key : changed.keys) {
        if (!before.holds(key))
            continue;
        if (next >= kept.size() || !(*kept[next] == key))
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
// there (last where the lists share none). Entries are told apart by `keyOf`,
// called once per entry; its keys need `==` and `qHash`.
template <class T, class KeyOf>
std::vector<T> mergeKeyedLists(const std::vector<T>& lastSynced, const std::vector<T>& ours,
                               const std::vector<T>& onDisk, KeyOf keyOf) {
    using Key = std::decay_t<std::invoke_result_t<KeyOf&, const T&>>;
    using Indexed = keyedListMerge::Indexed<T, Key>;
    // Nobody else wrote: this copy's list as it stands.
    if (onDisk == lastSynced)
        return ours;
    const Indexed before(lastSynced, keyOf);
    const Indexed mine(ours, keyOf);
    const Indexed saved(onDisk, keyOf);
    const auto kept = [&](const Key& key) {
        return (mine.holds(key) && saved.holds(key)) || !before.holds(key);
    };
    const auto form = [&](const T& entry, const Key& key) -> const T& {
        const T* changed = mine.find(key);
        const T* synced = before.find(key);
        if (changed && (!synced || !(*changed == *synced)))
            return *changed;
        const T* stored = saved.find(key);
        return stored ? *stored : entry;
    };
    const bool reordered = keyedListMerge::reorders(before, mine);
    const Indexed& leading = reordered ? mine : saved;
    const Indexed& other = reordered ? saved : mine;

    // A linked list, so that an entry slots in after its neighbour without
    // moving the rest; `placed` finds any entry the merge holds by its key.
    std::list<T> merged;
    QHash<Key, typename std::list<T>::iterator> placed;
    for (std::size_t i = 0; i < leading.entries.size(); ++i) {
        const Key& key = leading.keys[i];
        if (kept(key) && !placed.contains(key))
            placed.insert(key, merged.insert(merged.end(), form(leading.entries[i], key)));
    }
    // Where an entry goes that follows none the merge holds: first, unless
    // the two lists share nothing (a list begun before the file was there).
    bool shareAny = false;
    for (const Key& key : other.keys)
        shareAny = shareAny || placed.contains(key);
    // Each entry goes in before `at`, so the next one follows it.
    auto at = shareAny ? merged.begin() : merged.end();
    for (std::size_t i = 0; i < other.entries.size(); ++i) {
        const Key& key = other.keys[i];
        if (const auto held = placed.constFind(key); held != placed.cend()) {
            at = std::next(*held);
            continue;
        }
        if (!kept(key))
            continue;
        placed.insert(key, merged.insert(at, form(other.entries[i], key)));
    }
    return std::vector<T>(std::make_move_iterator(merged.begin()),
                          std::make_move_iterator(merged.end()));
}

} // namespace vellaro
