// Button routing by panel and the menu's page switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct MenuCase {
    const char* name;
    std::vector<const char*> before;  // menu buttons pressed first
    const char* control;              // the menu button under test
    std::vector<std::string> expected;
};

const MenuCase menuCases[] = {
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
     {"PR '2'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_2'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_9'"}},
    {"BackFromUnknownPage",
     {"Page_2", "Page_9"},
     "Page_1",
     {"PR '9'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_9'", "PS '1' 'Home_Page.orva_ui'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_1'"}},
    {"PageWithoutNumber",
     {},
     "Page_",
     {"PR '1'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'",
      "TP 'statesheet=ZRSourceSelected' '20' 'Page_0'"}},
    // Menu buttons never reach the page handlers, whatever their id.
    {"TxButtonOnTheMenu", {}, "TX", {}},
    {"LightsButtonOnTheMenu", {}, "StC_HL_On", {}},
    {"LayoutButtonOnTheMenu", {}, "Layout_1", {}},
};

class PageNavigation : public PanelFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PageNavigation, SwitchesPages) {
    start();
    for (const char* control : GetParam().before) {
        press("20", control);
    }
    takeCommands();
    press("20", GetParam().control);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Menu, PageNavigation, ::testing::ValuesIn(menuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Buttons of the home page and of unknown panels are dropped; a panel text must be the
// plain decimal number to be routed. Buttons without a control id do nothing.
struct DroppedCase {
    const char* name;
    std::optional<std::string> panel;  // std::nullopt: a null text in the record
    std::optional<std::string> control;
};

const DroppedCase droppedCases[] = {
    {"HomePagePageButton", "1", "Page_2"},
    {"HomePageTxButton", "1", "TX"},
    {"UnknownPanel", "5", "Page_2"},
    {"PaddedMenuNumber", "020", "Page_2"},
    {"SpacedTxNumber", " 2", "TX"},
    {"EmptyPanel", "", "Page_2"},
    {"NullPanel", std::nullopt, "Page_2"},
    // A null control id reads as the empty id, which no page handles.
    {"NullMenuControl", "20", std::nullopt},
    {"NullTxControl", "2", std::nullopt},
    {"NullLightsControl", "3", std::nullopt},
    {"NullMultiviewerControl", "4", std::nullopt},
};

class DroppedButtons : public PanelFixture, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedButtons, SendNothing) {
    start();
    press(GetParam().panel, GetParam().control);
    EXPECT_THAT(takeCommands(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Panels, DroppedButtons, ::testing::ValuesIn(droppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each page's buttons reach that page's handler only.
struct RoutedCase {
    const char* name;
    const char* panel;
    const char* control;
    std::vector<std::string> expected;
};

const RoutedCase routedCases[] = {
    {"TransmissionPage", "2", "TX", {"IW 101 '2' 1 1"}},
    {"LightingPage", "3", "StC_GHL_Stack", {"GS 104 16 1 1"}},
    {"MultiviewerPage",
     "4",
     "Layout_1",
     {"TP 'statesheet=ZRSourceSelected' '4' 'Layout_1'", "CE '4' 'ClearSelection'",
      "CE '4' 'Confirm'"}},
    {"TxButtonOnLightingPage", "3", "TX", {}},
    {"LightsButtonOnTxPage", "2", "StC_GHL_Stack", {}},
    {"TxButtonOnMultiviewerPage", "4", "TX", {}},
};

class RoutedButtons : public PanelFixture, public ::testing::WithParamInterface<RoutedCase> {};

TEST_P(RoutedButtons, ReachTheirPageOnly) {
    start();
    press(GetParam().panel, GetParam().control);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Panels, RoutedButtons, ::testing::ValuesIn(routedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel_test
