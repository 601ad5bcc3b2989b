/*
 * Finds a property by scanning one vector and keeps that vector in name order, so entries() needs
 * no sorting; set() flags whatever it writes, even an unchanged value.
 */
#include "host/property_list.h"

#include <algorithm>

namespace orva::host {

namespace {

template <class Entries>
auto* entryNamed(Entries& entries, std::string_view name) {
    for (auto& entry : entries) {
        if (entry.name == name) {  // lengths first
            return &entry;
        }
    }
    return static_cast<decltype(&entries.front())>(nullptr);
}

}  // namespace

PropertyList::PropertyList(const Properties& initial) {
    entries_.reserve(initial.size());
    for (const auto& [name, value] : initial) {
        entries_.push_back(Entry{name, value, false});  // the map gives them in name order
    }
}

const std::string* PropertyList::find(std::string_view name) const {
    const Entry* entry = entryNamed(entries_, name);
    return entry != nullptr ? &entry->value : nullptr;
}

void PropertyList::set(std::string_view name, std::string_view value) {
    Entry* entry = entryNamed(entries_, name);
    if (entry == nullptr) {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                         [](const Entry& each, std::string_view wanted) { return each.name < wanted; });
        // insert() may move the vector's storage, so the entry is taken from its result, and
        // pointers from an earlier find() are no longer good. "alarm" goes in before "text".
        entry = &*entries_.insert(at, Entry{std::string(name), {}, false});
    }
    entry->value = value;
    entry->set = true;
}

}  // namespace orva::host
