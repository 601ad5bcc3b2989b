// The host panels this component works with, and the texts that name them.
//
// Panel 20 is the menu; page n is shown in panel n. Commands carry a panel number as
// its decimal text (decimal below).
#pragma once

#include "hostlib/orva_string.h"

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

// The decimal text of a panel (or any other) number: decimal(20) gives "20".
inline orva_string decimal(int number) { return orva_string(number, 0, 0, 10); }

// The menu button of a page and the multiviewer button of a gallery position:
// pageButton(3) gives "Page_3", layoutButton(12) gives "Layout_12".
inline orva_string pageButton(int page) { return orva_string("Page_%1").arg(page); }
inline orva_string layoutButton(int layout) { return orva_string("Layout_%1").arg(layout); }

}  // namespace orva::detail
