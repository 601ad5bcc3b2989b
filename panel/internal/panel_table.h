// The host panels this component works with, and the texts that name them.
//
// Panel 20 is the menu; page n is shown in panel n. Commands carry a panel number as
// its decimal text (decimal below).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace orva::detail {

inline constexpr int menuPanel = 20;
inline constexpr int homePage = 1;
inline constexpr int txPage = 2;
inline constexpr int lightsPage = 3;
inline constexpr int multiviewerPage = 4;

inline constexpr const char* menuFile = "Home_Menu.orva_ui";

// The panel file of page 1 to 4; null for any other page number.
// pageFile(3) gives "HouseLights.orva_ui"; pageFile(9) gives null.
inline const char* pageFile(int page) {
    switch (page) {
    case homePage:
        return "Home_Page.orva_ui";
    case txPage:
        return "TX_Control.orva_ui";
    case lightsPage:
        return "HouseLights.orva_ui";
    case multiviewerPage:
        return "Multiviewer.orva_ui";
    default:
        return nullptr;
    }
}

// A short prefix followed by a number in signed decimal, held inline, read as a view
// while it lives. A prefix longer than longestPrefix is cut to it.
class numberedText {
public:
    static constexpr std::size_t longestPrefix = 12;

    numberedText(std::string_view prefix, int number) {
        const std::size_t kept = std::min(prefix.size(), longestPrefix);
        std::copy_n(prefix.data(), kept, characters_);
        size_ = static_cast<std::size_t>(
            std::to_chars(characters_ + kept, characters_ + sizeof characters_, number).ptr - characters_);
    }
    operator std::string_view() const { return {characters_, size_}; }  // NOLINT: passed as a text

private:
    // The prefix and "-2147483648".
    char characters_[longestPrefix + 11];
    std::size_t size_;
};

// The decimal text of a panel (or any other) number: decimal(20) gives "20".
inline numberedText decimal(int number) { return {"", number}; }

// The menu button of a page and the multiviewer button of a gallery position:
// pageButton(3) gives "Page_3", layoutButton(12) gives "Layout_12".
inline numberedText pageButton(int page) { return {"Page_", page}; }
inline numberedText layoutButton(int layout) { return {"Layout_", layout}; }

}  // namespace orva::detail
