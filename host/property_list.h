// PropertyList: a control's properties by name, in name order, each with whether the
// component set it since the panel was prepared (a reload keeps those).
//
//   PropertyList list(definition.properties);   {"text": "Home"}, none set
//   list.set("colour.background", "gold");      now two, "colour.background" set
//   *list.find("text")                          "Home"; find("alarm") is null
//
// A control has a handful of properties, told apart mostly by the length of their
// names, so they live in one vector and are found by a scan that compares lengths
// first: no tree, no hash, no allocation to find one. Host thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/panel_file.h"

namespace orva::host {

class PropertyList {
public:
    struct Entry {
        std::string name;
        std::string value;
        bool set = false;  // by the component
    };

    PropertyList() = default;
    explicit PropertyList(const Properties& initial);

    // The value of the property, or null when the control has none of that name.
    const std::string* find(std::string_view name) const;
    // Gives the property the value, as the component set it.
    void set(std::string_view name, std::string_view value);
    // Every property, in name order.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace orva::host
