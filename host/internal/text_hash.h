// Hashing for unordered containers keyed by std::string that are looked up by any text
// (a std::string_view, a literal) without making a std::string first:
//   std::unordered_map<std::string, Panel, TextHash, std::equal_to<>> panels;
//   panels.find(std::string_view("20"))
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace orva::host::detail {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace orva::host::detail
