/*
 * Caches atoms for one connection behind a mutex. Each lookup interns only the names it has not
 * seen, all in one batch, and then answers every name from the map. existing asks the server to
 * report names only when they already exist, and it caches hits only.
 */
#include "platform/x11/X11AtomTable.h"

#include "platform/x11/X11Atom.h"

namespace vellaro {

std::uint32_t X11AtomTable::atom(std::string_view name) {
    // One name goes through the batch path, so it shares the same cache and lock.
    return atoms(std::vector<std::string_view>{name}).front();
}

std::vector<std::uint32_t> X11AtomTable::atoms(std::initializer_list<std::string_view> names) {
    return atoms(std::vector<std::string_view>(names));
}

std::vector<std::uint32_t> X11AtomTable::atoms(const std::vector<std::string_view>& names) {
    const std::lock_guard lock(mutex_);
    std::vector<std::string_view> missing;
    for (const std::string_view name : names)
        if (!interned_.contains(name))
            missing.push_back(name);
    if (!missing.empty()) {
        const std::vector<std::uint32_t> found = X11Atom::intern(connection_, missing);
        for (std::size_t i = 0; i < missing.size(); ++i)
            if (found[i] != 0)
                interned_.emplace(std::string(missing[i]), found[i]);
    }
    std::vector<std::uint32_t> result;
    result.reserve(names.size());
    for (const std::string_view name : names) {
        const auto known = interned_.find(name);
        // Names still unknown come back as 0 in their position.
        result.push_back(known != interned_.end() ? known->second : 0);
    }
    return result;
}

std::uint32_t X11AtomTable::existing(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (const auto known = interned_.find(name); known != interned_.end())
        return known->second;
    // true asks the server not to create the name.
    const std::uint32_t found = X11Atom::intern(connection_, name, true);
    if (found != 0)
        interned_.emplace(std::string(name), found);
    return found;
}

} // namespace vellaro
