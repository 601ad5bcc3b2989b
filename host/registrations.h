// Registrations: the index ranges a component registered for on one device, as every
// device keeps them (devices.h): replace(13, 20) then add(39, 41) gives "13-20,39-41";
// clear() gives "none". Host thread only.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orva::host {

class Registrations {
public:
    // RR/GR/IR without 'ADD' replaces the ranges, with it adds one.
    void registerRange(int first, int last, bool add) {
        if (!add) {
            ranges_.clear();
        }
        ranges_.emplace_back(first, last);
    }
    void clear() { ranges_.clear(); }
    bool contains(int index) const {
        return std::any_of(ranges_.begin(), ranges_.end(),
                           [&](const auto& range) { return index >= range.first && index <= range.second; });
    }
    std::string text() const {
        std::string text;
        for (const auto& [first, last] : ranges_) {
            text +=
                (text.empty() ? "" : ",") + std::to_string(first) + (first == last ? "" : "-" + std::to_string(last));
        }
        return text.empty() ? "none" : text;
    }

private:
    std::vector<std::pair<int, int>> ranges_;
};

// Calls each(index) for first to last, last included even when it is INT_MAX.
template <class Each>
void forEachIndex(int first, int last, Each each) {
    for (int index = first;; ++index) {
        each(index);
        if (index == last) {
            break;
        }
    }
}

}  // namespace orva::host
