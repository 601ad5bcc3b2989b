// The multiviewer table: the events of each row and every command they send. Shared by
// multiviewer_test.cpp and the fuzz seed writer.
#pragma once

#include <string>
#include <vector>

#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"

namespace panel_test {

// The gallery every row runs with. Layout 3 has address 0; layout 6 an address too large
// for an int.
inline const std::vector<GalleryLayout> multiviewerGallery = {
    {"Quad split", "1"}, {"Two up", "2"}, {"Full", "0"}, {"Nine way", "4"}, {"Sixteen", "5"}, {"Huge", "99999999999"},
};

inline Step mv(const char* control) { return pressOn("4", control); }

inline Commands highlight(int layout) {
    return {"TP 'statesheet=ZRSourceSelected' '4' 'Layout_" + std::to_string(layout) + "'", "CE '4' 'ClearSelection'",
            "CE '4' 'Confirm'"};
}
inline Commands unhighlight(int layout) {
    return {"TP 'statesheet=ZRSourceDeselected' '4' 'Layout_" + std::to_string(layout) + "'"};
}
inline Commands dropPick(int layout) {
    return unhighlight(layout) + Commands{"CD '4' 'ClearSelection'", "CD '4' 'Confirm'"};
}
inline Commands trigger(const char* value, long long index) {
    return {"IW 102 '" + std::string(value) + "' " + std::to_string(index) + " 1"};
}
inline Commands confirm(int layout, long long index) {
    return trigger("1", index) + dropPick(layout) + Commands{"ET 7 500"};
}

struct MultiviewerCase {
    const char* name;
    std::vector<Step> steps;
    Commands expected;
};

inline const MultiviewerCase multiviewerCases[] = {
    {"ConfirmWithNothingPicked", {mv("Confirm")}, {}},
    {"ClearWithNothingPicked", {mv("ClearSelection")}, {}},
    {"UnknownControl", {mv("Bars")}, {}},
    {"Pick", {mv("Layout_3")}, highlight(3)},
    {"PickAnother", {mv("Layout_3"), mv("Layout_5")}, highlight(3) + unhighlight(3) + highlight(5)},
    {"PickTheSameTwice", {mv("Layout_3"), mv("Layout_3")}, highlight(3) + unhighlight(3) + highlight(3)},
    {"Clear", {mv("Layout_3"), mv("ClearSelection")}, highlight(3) + dropPick(3)},
    {"ClearTwice", {mv("Layout_3"), mv("ClearSelection"), mv("ClearSelection")}, highlight(3) + dropPick(3)},
    {"Confirm", {mv("Layout_2"), mv("Confirm")}, highlight(2) + confirm(2, 1002)},
    {"ConfirmAddressZero", {mv("Layout_3"), mv("Confirm")}, highlight(3) + confirm(3, 1000)},
    {"ConfirmTwice", {mv("Layout_2"), mv("Confirm"), mv("Confirm")}, highlight(2) + confirm(2, 1002)},
    {"ConfirmHugeAddressSaturates", {mv("Layout_6"), mv("Confirm")}, highlight(6) + confirm(6, 2147483647)},
    // A position the gallery does not fill has address 0.
    {"ConfirmUnloadedPosition", {mv("Layout_20"), mv("Confirm")}, highlight(20) + confirm(20, 1000)},
    // Position 0 is never loaded and holds 0.
    {"ConfirmLayout0", {mv("Layout_0"), mv("Confirm")}, highlight(0) + confirm(0, 1000)},
    // A number outside 0 to 20 is ignored and leaves the pick as it was.
    {"Layout21Ignored", {mv("Layout_21")}, {}},
    {"NegativeLayoutIgnored", {mv("Layout_-1")}, {}},
    {"OverflowingLayoutIgnored", {mv("Layout_99999999999")}, {}},
    {"OutOfRangeKeepsThePick", {mv("Layout_2"), mv("Layout_21"), mv("Confirm")}, highlight(2) + confirm(2, 1002)},
    {"ReloadWithPick",
     {mv("Layout_2"), mv("Reload")},
     highlight(2) + dropPick(2) + galleryCommands(multiviewerGallery)},
    {"ReloadWithoutPick", {mv("Reload")}, galleryCommands(multiviewerGallery)},
    {"ReloadAfterConfirm",
     {mv("Layout_2"), mv("Confirm"), mv("Reload")},
     highlight(2) + confirm(2, 1002) + galleryCommands(multiviewerGallery)},
    // Timer 7 ends the trigger pulse at the index of the last Confirm.
    {"Timer7BeforeAnyConfirm", {expiryOf(7)}, {"ET 7"}},
    {"Timer7AfterConfirm",
     {mv("Layout_2"), mv("Confirm"), expiryOf(7)},
     highlight(2) + confirm(2, 1002) + Commands{"ET 7"} + trigger("0", 1002)},
    // A Confirm while a pulse still runs ends it first (no timer stop: the Confirm
    // starts timer 7 again), so every trigger goes back to "0".
    {"NewConfirmBeforeTimer7EndsTheEarlierPulse",
     {mv("Layout_2"), mv("Confirm"), mv("Layout_4"), mv("Confirm"), expiryOf(7)},
     highlight(2) + confirm(2, 1002) + highlight(4) + trigger("0", 1002) + confirm(4, 1004) + Commands{"ET 7"} +
         trigger("0", 1004)},
    {"SameLayoutConfirmedBeforeTimer7GivesANewEdge",
     {mv("Layout_2"), mv("Confirm"), mv("Layout_2"), mv("Confirm")},
     highlight(2) + confirm(2, 1002) + highlight(2) + trigger("0", 1002) + confirm(2, 1002)},
    {"ConfirmAfterTimer7EndsNothingMore",
     {mv("Layout_2"), mv("Confirm"), expiryOf(7), mv("Layout_4"), mv("Confirm")},
     highlight(2) + confirm(2, 1002) + Commands{"ET 7"} + trigger("0", 1002) + highlight(4) + confirm(4, 1004)},
    // Nothing picked: the running pulse is left to timer 7.
    {"ConfirmWithNothingPickedDuringAPulse",
     {mv("Layout_2"), mv("Confirm"), mv("Confirm"), expiryOf(7)},
     highlight(2) + confirm(2, 1002) + Commands{"ET 7"} + trigger("0", 1002)},
    {"Timer7KeepsTheIndex",
     {mv("Layout_5"), mv("Confirm"), expiryOf(7), expiryOf(7)},
     highlight(5) + confirm(5, 1005) + Commands{"ET 7"} + trigger("0", 1005) + Commands{"ET 7"} + trigger("0", 1005)},
};

}  // namespace panel_test
