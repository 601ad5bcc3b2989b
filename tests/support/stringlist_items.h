// The items of an orva_stringlist as standard strings, in order, so tests can compare a
// whole list at once:  stringListItems(orva_stringlist("a,,b", ',')) gives {"a", "", "b"}
#pragma once

#include <string>
#include <vector>

#include "hostlib/orva_stringlist.h"

inline std::vector<std::string> stringListItems(const orva_stringlist& list) {
    std::vector<std::string> items;
    for (const orva_string& item : list) {
        items.emplace_back(item.c_str());
    }
    return items;
}
