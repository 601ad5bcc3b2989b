// Start-up and teardown of the Studio C panel: the exact commands, in order, for the
// devices the host knows and for the workstation title.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAreArray;

// Everything start-up sends before it registers for device state, with the workstation
// title and the gallery commands given.
Commands startUpBeforeRegistration(const std::string& title, const Commands& gallery) {
    return Commands{
               "PI '20' 'Home_Menu.orva_ui'",
               "PI '1' 'Home_Page.orva_ui'",
               "PI '2' 'TX_Control.orva_ui'",
               "PI '3' 'HouseLights.orva_ui'",
               "PI '4' 'Multiviewer.orva_ui'",
               "TP 'statesheet=ZRSourceSelected' '20' 'Page_1'",
               "TP 'text=" + title + "' '1' 'WS_ID'",
               "SD 'StC TX State'",
               "SD 'StC UMD Driver'",
               "SD 'StC Studio Out'",
               "CD '3' 'StA_HL_Off'",
               "CD '3' 'StA_HL_On'",
               "CD '3' 'StA_FL_Off'",
               "CD '3' 'StA_FL_On'",
               "CD '3' 'StA_HL_Stat'",
               "CD '3' 'StA_FL_Stat'",
               "SD 'Studio C Floor House Lights'",
           } +
           gallery +
           Commands{
               "CD '4' 'Confirm'",
               "CD '4' 'ClearSelection'",
               "PS '20' 'Home_Menu.orva_ui'",
               "PS '1' 'Home_Page.orva_ui'",
           };
}

const Commands startUpLast = {"CD '2' 'Bars'", "CD '2' 'Tone'"};

class StudioPanelStartUp : public PanelFixture {};

// The host's answer to "PI" and "PS" is not looked at: a host that refuses every panel
// still gets the whole sequence.
class StudioPanelStartUpSequence : public PanelFixture, public ::testing::WithParamInterface<intptr_t> {};

TEST_P(StudioPanelStartUpSequence, SendsTheWholeSequenceInOrder) {
    host.setPanelAnswer(GetParam());
    setWorkstation("3");
    writeConfig("workstations.xml", "<workstations><workstation id=\"3\" name=\"Gallery desk\"/></workstations>");
    writeGallery({{"Quad split", "1"}, {"", "5"}});
    start("", true);
    const Commands expected = startUpBeforeRegistration("Workstation 3 - Gallery desk",
                                                        galleryCommands(1, "Quad split") + galleryCommands(2, "")) +
                              Commands{
                                  "IR 101 1 1", "GR 104 13 20", "GR 104 39 41 'ADD'", "RR 103 7 7",
                                  "IP 101 1 1", "GP 104 13 41", "RP 103 7 7",
                              } +
                              startUpLast;
    EXPECT_THAT(takeCommands(), ElementsAreArray(expected));
    host.verifyAllReturned();
    EXPECT_EQ(host.returnedReplies(), 4);
}

INSTANTIATE_TEST_SUITE_P(PanelAnswers, StudioPanelStartUpSequence, ::testing::Values(1, 0), [](const auto& info) {
    return std::string(info.param != 0 ? "PanelsShown" : "PanelsRefused");
});

TEST_F(StudioPanelStartUp, PanelFilesAreLoadedFromThePanelFolder) {
    start("panels", true);
    const Commands sent = takeCommands();
    EXPECT_EQ(sent.front(), "PI '20' 'panels/Home_Menu.orva_ui'");
    EXPECT_THAT(sent, ::testing::Contains("PS '1' 'panels/Home_Page.orva_ui'"));
}

// The device lookups decide which registrations, polls and unregistrations are sent;
// the rest of the sequence stays the same.
struct DeviceCase {
    const char* name;
    std::optional<std::string> txReply;
    std::optional<std::string> studioOutReply;
    std::optional<std::string> lightsReply;
    Commands registration;  // between the panel shows and the last disables
    Commands teardown;
};

const DeviceCase deviceCases[] = {
    {"AllFound",
     "101 1",
     "103 7",
     "104 0",
     {"IR 101 1 1", "GR 104 13 20", "GR 104 39 41 'ADD'", "RR 103 7 7", "IP 101 1 1", "GP 104 13 41", "RP 103 7 7"},
     {"IU 101", "GU 104", "RU 103", "AS"}},
    {"NoDeviceFound", std::nullopt, std::nullopt, std::nullopt, {}, {"AS"}},
    {"RepliesWithoutNumbers", "none", "'103' '7'", "", {}, {"AS"}},
    // A TX-state device with index 0 is never registered, but is unregistered.
    {"TxStateIndexZero", "101 0", std::nullopt, std::nullopt, {}, {"IU 101", "AS"}},
    {"TxStateDeviceZero", "0 1", std::nullopt, std::nullopt, {}, {"AS"}},
    {"StudioOutIndexZero", std::nullopt, "103 0", std::nullopt, {"RR 103 0 0", "RP 103 0 0"}, {"RU 103", "AS"}},
    {"NoLightsDevice",
     "101 1",
     "103 7",
     std::nullopt,
     {"IR 101 1 1", "RR 103 7 7", "IP 101 1 1", "RP 103 7 7"},
     {"IU 101", "RU 103", "AS"}},
    {"OnlyLightsDevice",
     std::nullopt,
     std::nullopt,
     "104",
     {"GR 104 13 20", "GR 104 39 41 'ADD'", "GP 104 13 41"},
     {"GU 104", "AS"}},
};

class StudioPanelDevices : public PanelFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(StudioPanelDevices, RegistersPollsAndUnregistersOnlyWhatWasFound) {
    const DeviceCase& row = GetParam();
    setDeviceReply(txInstance, row.txReply);
    setDeviceReply(studioOutInstance, row.studioOutReply);
    setDeviceReply(lightsInstance, row.lightsReply);
    start("", true);
    EXPECT_THAT(takeCommands(),
                ElementsAreArray(startUpBeforeRegistration("Workstation 0 - ", {}) + row.registration + startUpLast));
    stop();
    EXPECT_THAT(takeCommands(), ElementsAreArray(row.teardown));
}

INSTANTIATE_TEST_SUITE_P(Lookups, StudioPanelDevices, ::testing::ValuesIn(deviceCases), rowName);

// The title is "Workstation <n> - <name>", n from CC_WORKSTATION, the name from the
// entry "workstations.<n>".
struct TitleCase {
    const char* name;
    std::optional<std::string> workstation;
    const char* title;
};

const TitleCase titleCases[] = {
    {"Unset", std::nullopt, "Workstation 0 - Spare"},
    {"Plain", "3", "Workstation 3 - Gallery desk"},
    {"TrailingLetters", "12abc", "Workstation 12 - Vision desk"},
    {"LeadingBlanks", "  3", "Workstation 3 - Gallery desk"},
    {"NoDigits", "abc", "Workstation 0 - Spare"},
    {"Negative", "-4", "Workstation -4 - "},
    {"NoEntry", "7", "Workstation 7 - "},
    {"EntryWithoutName", "5", "Workstation 5 - "},
};

class StudioPanelTitle : public PanelFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(StudioPanelTitle, IsWrittenToTheHomePage) {
    writeConfig("workstations.xml",
                "<workstations>"
                "<workstation id=\"0\" name=\"Spare\"/>"
                "<workstation id=\"3\" name=\"Gallery desk\"/>"
                "<workstation id=\"5\"/>"
                "<workstation id=\"12\" name=\"Vision desk\"/>"
                "</workstations>");
    setWorkstation(GetParam().workstation);
    start("", true);
    EXPECT_THAT(takeCommands(), ::testing::Contains("TP 'text=" + std::string(GetParam().title) + "' '1' 'WS_ID'"));
}

INSTANTIATE_TEST_SUITE_P(Workstations, StudioPanelTitle, ::testing::ValuesIn(titleCases), rowName);

}  // namespace
}  // namespace panel_test
