// Studio lighting: switches with and without status, status lamps and check timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/panel/lighting_cases.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class Lighting : public PanelFixture, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(Lighting, SendsExactly) {
    start();
    run(GetParam().before);
    takeCommands();
    run({GetParam().event});
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Buttons, Lighting, ::testing::ValuesIn(lightingButtonCases), rowName);
INSTANTIATE_TEST_SUITE_P(Lamps, Lighting, ::testing::ValuesIn(lightingLampCases), rowName);
INSTANTIATE_TEST_SUITE_P(Revertives, Lighting, ::testing::ValuesIn(lightingRevertiveCases), rowName);
INSTANTIATE_TEST_SUITE_P(Timers, Lighting, ::testing::ValuesIn(lightingTimerCases), rowName);

// Every circuit keeps its own records: each output and status revertive reaches its own
// circuit only, as one press after another of all circuits shows.
class LightingCircuits : public PanelFixture {};

TEST_F(LightingCircuits, EachOutputIsInvertedFromItsOwnReport) {
    start();
    // Statuses of 2 let every checked switch act.
    run({gpi(13, 1), gpi(14, 0), gpi(16, 1), gpi(17, 0), gpi(18, 1), gpi(39, 2), gpi(40, 2), gpi(41, 2)});
    takeCommands();
    run({lightsButton("StC_HL_On"), lightsButton("StC_FL_On"), lightsButton("StC_GHL_Stack"),
         lightsButton("StC_GHL_Apps"), lightsButton("StCMS_HL_On")});
    EXPECT_THAT(takeCommands(),
                ElementsAreArray({gpiSet(13, 0), std::string("ET 2 800"), gpiSet(14, 1), std::string("ET 4 800"),
                                  gpiSet(16, 0), gpiSet(17, 1), gpiSet(18, 0), std::string("ET 6 800")}));
}

TEST_F(LightingCircuits, EachSwitchChecksItsOwnStatus) {
    start();
    run({gpi(39, 1), gpi(40, 0), gpi(41, 2)});
    takeCommands();
    // House and floor are at their targets; only the mini studio acts.
    run({lightsButton("StC_HL_On"), lightsButton("StC_FL_Off"), lightsButton("StCMS_HL_Off")});
    EXPECT_THAT(takeCommands(), ElementsAreArray({gpiSet(18, 1), std::string("ET 5 800")}));
}

// In orva-host's simulated studio the status follows by itself: a press sets the output
// (after `before`, presses each left 800 ms to settle), its input follows followDelayMs
// later and the lamp shows it, and the check at 800 ms finds the status followed and
// only stops its timer.
struct FollowCase {
    const char* name;
    std::vector<const char*> before;
    const char* button;
    Commands pressed, followed, checked;
};

const FollowCase followCases[] = {
    {"HouseOn",
     {},
     "StC_HL_On",
     {gpiSet(13, 1), "ET 2 800"},
     {"TP 'colour.background=white' '3' 'StC_HL_Stat'"},
     {"ET 2"}},
    {"FloorOffAfterOn",
     {"StC_FL_On"},
     "StC_FL_Off",
     {gpiSet(14, 0), "ET 3 800"},
     {"TP 'colour.background=red' '3' 'StC_FL_Stat'"},
     {"ET 3"}},
    {"MiniOn",
     {},
     "StCMS_HL_On",
     {gpiSet(18, 1), "ET 6 800"},
     {"TP 'colour.background=white' '3' 'StC_Mini_Stat'"},
     {"ET 6"}},
};

class LightingInTheStudio : public PanelFixture, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(LightingInTheStudio, TheStatusFollowsAndTheCheckOnlyStops) {
    ASSERT_TRUE(session.useStudio(studioConfig()));
    start();
    for (const char* button : GetParam().before) {
        press("3", button);
        session.advance(800);
    }
    takeCommands();
    press("3", GetParam().button);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().pressed));
    session.advance(followDelayMs);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().followed));
    session.advance(800 - followDelayMs);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().checked));
}

INSTANTIATE_TEST_SUITE_P(Circuits, LightingInTheStudio, ::testing::ValuesIn(followCases), rowName);

class LightingWithoutDevice : public PanelFixture {};

// The handlers send to whatever device number the lookup left.
TEST_F(LightingWithoutDevice, SwitchesDeviceZero) {
    setDeviceReply(lightsInstance, std::nullopt);
    start();
    press("3", "StC_FL_On");
    EXPECT_THAT(takeCommands(), ElementsAreArray({"GS 0 14 1 1", "ET 4 800"}));
}

}  // namespace
}  // namespace panel_test
