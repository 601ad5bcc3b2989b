// The lighting tables: the events of each row and the commands its last event sends.
// Shared by lighting_test.cpp and the fuzz seed writer.
#pragma once

#include <string>
#include <vector>

#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"

namespace panel_test {

// A GPI point of the lights device reporting its state.
inline Step gpi(int point, int state) { return revertiveOf(lightsDevice, point, state); }
inline Step lightsButton(const char* control) { return pressOn("3", control); }

inline std::string gpiSet(int output, int state) {
    return "GS 104 " + std::to_string(output) + " " + std::to_string(state) + " 1";
}

// What a row's event sends after the steps before it, whose commands are dropped.
struct LightingCase {
    const char* name;
    std::vector<Step> before;
    Step event;
    std::vector<std::string> expected;
};

inline const LightingCase lightingButtonCases[] = {
    // A switch with status acts unless the status is already at its target, and then
    // inverts the output (it does not drive it to the button's level).
    {"HouseOnFromOff", {}, lightsButton("StC_HL_On"), {gpiSet(13, 1), "ET 2 800"}},
    {"HouseOnAlreadyOn", {gpi(39, 1)}, lightsButton("StC_HL_On"), {}},
    {"HouseOffAlreadyOff", {}, lightsButton("StC_HL_Off"), {}},
    {"HouseOffInvertsAnOutputAt0", {gpi(39, 1)}, lightsButton("StC_HL_Off"), {gpiSet(13, 1), "ET 1 800"}},
    {"FloorOnWithOutputAt1", {gpi(14, 1)}, lightsButton("StC_FL_On"), {gpiSet(14, 0), "ET 4 800"}},
    {"FloorOffFromOn", {gpi(40, 1), gpi(14, 1)}, lightsButton("StC_FL_Off"), {gpiSet(14, 0), "ET 3 800"}},
    {"MiniOffFromOn", {gpi(41, 1)}, lightsButton("StCMS_HL_Off"), {gpiSet(18, 1), "ET 5 800"}},
    {"MiniOnFromOff", {}, lightsButton("StCMS_HL_On"), {gpiSet(18, 1), "ET 6 800"}},
    // A status that is neither 0 nor 1 lets both buttons act.
    {"OddStatusOff", {gpi(40, 2)}, lightsButton("StC_FL_Off"), {gpiSet(14, 1), "ET 3 800"}},
    {"OddStatusOn", {gpi(40, 2)}, lightsButton("StC_FL_On"), {gpiSet(14, 1), "ET 4 800"}},
    // A press counts an output of 0 or below as off.
    {"NegativeOutputCountsAsOff", {gpi(13, -1)}, lightsButton("StC_HL_On"), {gpiSet(13, 1), "ET 2 800"}},
    {"HighOutputCountsAsOn", {gpi(13, 5)}, lightsButton("StC_HL_On"), {gpiSet(13, 0), "ET 2 800"}},
    // The reported state replaces the panel's own inversion.
    {"RevertiveOverwritesThePress",
     {lightsButton("StC_HL_On"), gpi(13, 0)},
     lightsButton("StC_HL_On"),
     {gpiSet(13, 1), "ET 2 800"}},
    {"SecondPressBeforeTheCheck", {lightsButton("StC_HL_On")}, lightsButton("StC_HL_On"), {gpiSet(13, 0), "ET 2 800"}},
    // Gallery circuits are plain toggles.
    {"GalleryStack", {}, lightsButton("StC_GHL_Stack"), {gpiSet(16, 1)}},
    {"GalleryStackTwice", {lightsButton("StC_GHL_Stack")}, lightsButton("StC_GHL_Stack"), {gpiSet(16, 0)}},
    {"GalleryApps", {gpi(17, 1)}, lightsButton("StC_GHL_Apps"), {gpiSet(17, 0)}},
    {"GalleryBothKeepsADifference",
     {gpi(16, 1), gpi(17, 0)},
     lightsButton("StC_GHL_Both"),
     {gpiSet(16, 0), gpiSet(17, 1)}},
    {"UnusedStudioAControl", {}, lightsButton("StA_HL_On"), {}},
    {"UnknownControl", {}, lightsButton("StC_HL_Toggle"), {}},
};

inline const LightingCase lightingLampCases[] = {
    {"HouseOn", {}, gpi(39, 1), {"TP 'colour.background=white' '3' 'StC_HL_Stat'"}},
    {"HouseOff", {}, gpi(39, 0), {"TP 'colour.background=black' '3' 'StC_HL_Stat'"}},
    {"FloorOn", {}, gpi(40, 1), {"TP 'colour.background=white' '3' 'StC_FL_Stat'"}},
    {"FloorOffIsRed", {}, gpi(40, 0), {"TP 'colour.background=red' '3' 'StC_FL_Stat'"}},
    {"MiniOn", {}, gpi(41, 7), {"TP 'colour.background=white' '3' 'StC_Mini_Stat'"}},
    {"MiniOff", {}, gpi(41, 0), {"TP 'colour.background=black' '3' 'StC_Mini_Stat'"}},
    {"NegativeStatusIsOn", {}, gpi(39, -1), {"TP 'colour.background=white' '3' 'StC_HL_Stat'"}},
    {"RepaintedWhenUnchanged", {gpi(40, 1)}, gpi(40, 1), {"TP 'colour.background=white' '3' 'StC_FL_Stat'"}},
    {"OutputPointPaintsNothing", {}, gpi(13, 1), {}},
    {"UnusedOutput15", {}, gpi(15, 1), {}},
    {"UnusedOutput19", {}, gpi(19, 1), {}},
    {"UnusedOutput20", {}, gpi(20, 1), {}},
    {"PointOutsideTheRegistration", {}, gpi(42, 1), {}},
};

// The text of a lighting revertive is not the state; a revertive for an unused point
// changes nothing that a later press could show.
inline const LightingCase lightingRevertiveCases[] = {
    {"StateNotText", {revertiveOf(lightsDevice, 39, 0, "1")}, lightsButton("StC_HL_On"), {gpiSet(13, 1), "ET 2 800"}},
    {"UnusedPointsChangeNoOutput",
     {gpi(15, 1), gpi(19, 1), gpi(20, 1)},
     lightsButton("StC_HL_On"),
     {gpiSet(13, 1), "ET 2 800"}},
};

// A status that followed is checked in orva-host's simulated studio (lighting_test.cpp).
inline const LightingCase lightingTimerCases[] = {
    // Each check stops its timer and resends once when the status has not followed,
    // without starting the timer again.
    {"Timer1Resends", {gpi(39, 1), lightsButton("StC_HL_Off")}, expiryOf(1), {"ET 1", gpiSet(13, 0)}},
    {"Timer2Resends", {lightsButton("StC_HL_On")}, expiryOf(2), {"ET 2", gpiSet(13, 0)}},
    {"Timer3Resends", {gpi(40, 1), lightsButton("StC_FL_Off")}, expiryOf(3), {"ET 3", gpiSet(14, 0)}},
    {"Timer4Resends", {lightsButton("StC_FL_On")}, expiryOf(4), {"ET 4", gpiSet(14, 0)}},
    {"Timer5Resends", {gpi(41, 1), lightsButton("StCMS_HL_Off")}, expiryOf(5), {"ET 5", gpiSet(18, 0)}},
    {"Timer6Resends", {lightsButton("StCMS_HL_On")}, expiryOf(6), {"ET 6", gpiSet(18, 0)}},
    // The check counts only an output of exactly 0 as off, unlike a press.
    {"CheckCountsNegativeOutputAsOn", {gpi(13, -1)}, expiryOf(2), {"ET 2", gpiSet(13, 0)}},
    {"CheckFromOutput0", {}, expiryOf(4), {"ET 4", gpiSet(14, 1)}},
    // Any timer other than 1 to 7 is only stopped.
    {"Timer9", {lightsButton("StC_HL_On")}, expiryOf(9), {"ET 9"}},
    {"Timer0", {}, expiryOf(0), {"ET 0"}},
    {"NegativeTimer", {}, expiryOf(-3), {"ET -3"}},
};

}  // namespace panel_test
