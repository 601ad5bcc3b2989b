// Studio lighting: switches with and without status, status lamps and check timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/panel/lighting_cases.h"
#include "tests/panel/panel_fixture.h"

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

const auto caseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Buttons, Lighting, ::testing::ValuesIn(lightingButtonCases), caseName);
INSTANTIATE_TEST_SUITE_P(Lamps, Lighting, ::testing::ValuesIn(lightingLampCases), caseName);
INSTANTIATE_TEST_SUITE_P(Revertives, Lighting, ::testing::ValuesIn(lightingRevertiveCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Timers, Lighting, ::testing::ValuesIn(lightingTimerCases), caseName);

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
