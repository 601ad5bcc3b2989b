// The menu table: the page buttons pressed first, the one under test and what it sends.
// Shared by page_navigation_test.cpp and the fuzz seed writer.
#pragma once

#include <string>
#include <vector>

namespace panel_test {

struct MenuCase {
    const char* name;
    std::vector<const char*> before;  // menu buttons pressed first
    const char* control;              // the menu button under test
    std::vector<std::string> expected;
};

inline const MenuCase menuCases[] = {
    {"HomeToLights",
     {},
     "Page_3",
     {"PR '1'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'", "PS '3' 'HouseLights.orva_ui'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_3'"}},
    {"TxToMultiviewer",
     {"Page_2"},
     "Page_4",
     {"PR '2'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_2'", "PS '4' 'Multiviewer.orva_ui'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_4'"}},
    {"BackToAPageShownBefore",
     {"Page_2", "Page_1"},
     "Page_2",
     {"PR '1'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'", "PS '2' 'TX_Control.orva_ui'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_2'"}},
    {"SamePageSendsNothing", {}, "Page_1", {}},
    {"SamePageAfterASwitch", {"Page_4"}, "Page_4", {}},
    {"NotAPageButton", {}, "Home", {}},
    {"PageSuffixOnly", {}, "Lights_Page_3", {}},
    // A page without a panel shows nothing but still becomes the page shown.
    {"UnknownPage",
     {"Page_2"},
     "Page_9",
     {"PR '2'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_2'", "TP 'statesheet=ZRSourceSelected' '20' 'Page_9'"}},
    {"BackFromUnknownPage",
     {"Page_2", "Page_9"},
     "Page_1",
     {"PR '9'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_9'", "PS '1' 'Home_Page.orva_ui'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_1'"}},
    {"PageWithoutNumber",
     {},
     "Page_",
     {"PR '1'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'", "TP 'statesheet=ZRSourceSelected' '20' 'Page_0'"}},
    // Menu buttons never reach the page handlers, whatever their id.
    {"TxButtonOnTheMenu", {}, "TX", {}},
    {"LightsButtonOnTheMenu", {}, "StC_HL_On", {}},
    {"LayoutButtonOnTheMenu", {}, "Layout_1", {}},
};

}  // namespace panel_test
