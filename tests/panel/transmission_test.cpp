// Transmission state, studio-output display and the revertive dispatch by device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<std::string> txWrite(const char* value) { return {"IW 101 '" + std::string(value) + "' 1 1"}; }

// "Rehearse" writes by the last reported state; "TX" always writes 2.
struct RehearseCase {
    const char* name;
    std::optional<std::string> reportedState;  // the TX-state slot's revertive text
    std::vector<std::string> rehearse;
};

const RehearseCase rehearseCases[] = {
    {"BeforeAnyRevertive", std::nullopt, txWrite("1")},
    {"Off", "0", txWrite("1")},
    {"Rehearse", "1", txWrite("0")},
    {"Transmission", "2", txWrite("1")},
    {"UnknownState", "3", {}},
    {"NegativeState", "-1", {}},
    {"TextWithoutNumberReadsAsOff", "on air", txWrite("1")},
    {"NumberWithTrailingText", "1 (rehearse)", txWrite("0")},
};

class TransmissionButtons : public PanelFixture, public ::testing::WithParamInterface<RehearseCase> {
protected:
    void SetUp() override {
        start();
        if (GetParam().reportedState) {
            revertive(txDevice, txIndex, 0, *GetParam().reportedState);
        }
        ASSERT_THAT(takeCommands(), IsEmpty());
    }
};

TEST_P(TransmissionButtons, RehearseWritesByTheReportedState) {
    press("2", "Rehearse");
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().rehearse));
}

TEST_P(TransmissionButtons, TxAlwaysWritesTransmission) {
    press("2", "TX");
    EXPECT_THAT(takeCommands(), ElementsAreArray(txWrite("2")));
}

TEST_P(TransmissionButtons, OtherControlsDoNothing) {
    press("2", "Bars");
    press("2", "rehearse");
    EXPECT_THAT(takeCommands(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(States, TransmissionButtons, ::testing::ValuesIn(rehearseCases), rowName);

class Transmission : public PanelFixture {};

// The buttons never change the state; only the driver's revertive does.
TEST_F(Transmission, RepeatedRehearseWritesTheSameValueUntilTheRevertive) {
    start();
    press("2", "Rehearse");
    press("2", "Rehearse");
    revertive(txDevice, txIndex, 0, "1");
    press("2", "Rehearse");
    EXPECT_THAT(takeCommands(), ElementsAre("IW 101 '1' 1 1", "IW 101 '1' 1 1", "IW 101 '0' 1 1"));
}

// The integer state of the slot is not the transmission state; its text is.
TEST_F(Transmission, StateComesFromTheRevertiveText) {
    start();
    revertive(txDevice, txIndex, 1, "0");
    press("2", "Rehearse");
    EXPECT_THAT(takeCommands(), ElementsAreArray(txWrite("1")));
}

// Which handler a revertive reaches: the TX-state slot, then the lighting device, then
// the studio output. Shown by what the revertive sends and by what "Rehearse" writes
// afterwards (whether the TX state was taken).
struct DispatchCase {
    const char* name;
    std::optional<std::string> txReply;
    std::optional<std::string> lightsReply;
    int device;
    int index;
    int state;
    const char* text;
    std::vector<std::string> sent;
    std::vector<std::string> rehearse;
};

const DispatchCase dispatchCases[] = {
    {"TxStateSlot", "101 1", "104", 101, 1, 0, "1", {}, {"IW 101 '0' 1 1"}},
    {"TxDeviceOtherIndex", "101 1", "104", 101, 2, 0, "1", {}, {"IW 101 '1' 1 1"}},
    {"StudioOutAnyIndex",
     "101 1",
     "104",
     103,
     99,
     0,
     "Cam 2",
     {"TP 'text=Cam 2' '2' 'Video_to_Line'"},
     {"IW 101 '1' 1 1"}},
    {"StudioOutEmptyText", "101 1", "104", 103, 7, 0, "", {"TP 'text=' '2' 'Video_to_Line'"}, {"IW 101 '1' 1 1"}},
    {"LightingInput",
     "101 1",
     "104",
     104,
     40,
     0,
     "2",
     {"TP 'colour.background=red' '3' 'StC_FL_Stat'"},
     {"IW 101 '1' 1 1"}},
    {"UnknownDevice", "101 1", "104", 105, 1, 1, "1", {}, {"IW 101 '1' 1 1"}},
    // The TX-state slot wins over a lighting device of the same number...
    {"TxSlotBeforeLighting", "104 39", "104", 104, 39, 1, "1", {}, {"IW 104 '0' 39 1"}},
    // ...and the rest of that device is lighting.
    {"LightingBesideTxSlot",
     "104 39",
     "104",
     104,
     40,
     1,
     "1",
     {"TP 'colour.background=white' '3' 'StC_FL_Stat'"},
     {"IW 104 '1' 39 1"}},
    // Lighting wins over a studio output of the same number.
    {"LightingBeforeStudioOut", "101 1", "103", 103, 7, 0, "Cam 2", {}, {"IW 101 '1' 1 1"}},
};

class RevertiveDispatch : public PanelFixture, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(RevertiveDispatch, ReachesTheFirstMatchingDevice) {
    const DispatchCase& row = GetParam();
    setDeviceReply(txInstance, row.txReply);
    setDeviceReply(lightsInstance, row.lightsReply);
    start();
    revertive(row.device, row.index, row.state, row.text);
    EXPECT_THAT(takeCommands(), ElementsAreArray(row.sent));
    press("2", "Rehearse");
    EXPECT_THAT(takeCommands(), ElementsAreArray(row.rehearse));
}

INSTANTIATE_TEST_SUITE_P(Devices, RevertiveDispatch, ::testing::ValuesIn(dispatchCases), rowName);

}  // namespace
}  // namespace panel_test
