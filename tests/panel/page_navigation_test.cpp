// Button routing by panel and the menu's page switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/page_navigation_cases.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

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

INSTANTIATE_TEST_SUITE_P(Menu, PageNavigation, ::testing::ValuesIn(menuCases), rowName);

class PageSwitch : public PanelFixture {};

// The host's answers to "PR" and "PS" are not looked at: a refused removal or show
// still completes the switch, and the refused page becomes the page shown.
TEST_F(PageSwitch, IgnoresThePanelAnswers) {
    start();
    host.setPanelAnswer(0);
    press("20", "Page_3");
    press("20", "Page_1");
    EXPECT_THAT(takeCommands(),
                ElementsAre("PR '1'", "TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'",
                            "PS '3' 'HouseLights.orva_ui'", "TP 'statesheet=ZRSourceSelected' '20' 'Page_3'", "PR '3'",
                            "TP 'statesheet=ZRSourceDeselected' '20' 'Page_3'", "PS '1' 'Home_Page.orva_ui'",
                            "TP 'statesheet=ZRSourceSelected' '20' 'Page_1'"));
}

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

INSTANTIATE_TEST_SUITE_P(Panels, DroppedButtons, ::testing::ValuesIn(droppedCases), rowName);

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
     {"TP 'statesheet=ZRSourceSelected' '4' 'Layout_1'", "CE '4' 'ClearSelection'", "CE '4' 'Confirm'"}},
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

INSTANTIATE_TEST_SUITE_P(Panels, RoutedButtons, ::testing::ValuesIn(routedCases), rowName);

}  // namespace
}  // namespace panel_test
