/*
 * Drives PanelSet through prepare, show, property changes, queries and remove, then runs
 * loadPanelFile and loadStateSheets on good and broken files. The fixture builds a fresh PanelSet
 * for each test from the checked-in state sheets, so a test has to prepare a panel before it can
 * work on it. PanelSet's calls return an empty failure on success, which is why ASSERT_FALSE means
 * "it worked" and a star reads the refusal's message; queries write their answer to the last
 * argument. The loaders return a variant holding either the loaded data or an error string.
 */
#include "host/panel_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ::testing::HasSubstr;

std::string panelFolder() {
    return std::string(ORVA_SOURCE_ROOT) + "/panels";
}

// The checked-in panels and state sheets, prepared as a component prepares them.
class PanelModelTest : public ::testing::Test {
protected:
    // std::get throws when the loader returned its error string, so an unreadable statesheets.xml
    // fails a test of this fixture before its body runs.
    PanelModelTest() : panels(std::get<StateSheets>(loadStateSheets(panelFolder() + "/statesheets.xml"))) {}

    std::string file(const char* name) { return panelFolder() + "/" + name; }

    PanelSet panels;
};

TEST_F(PanelModelTest, PreparedPanelIsNotShownUntilAsked) {
    ASSERT_FALSE(panels.prepare("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isPrepared("3"));
    EXPECT_FALSE(panels.isShown("3"));
    // show takes the path again and compares it with the one given to prepare; the test below pins
    // the refusal for a different file.
    ASSERT_FALSE(panels.show("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isShown("3"));
    ASSERT_FALSE(panels.remove("3"));
    EXPECT_FALSE(panels.isShown("3"));
}

TEST_F(PanelModelTest, RefusesUnpreparedPanelsUnknownControlsAndOtherFiles) {
    EXPECT_THAT(*panels.show("9", file("HouseLights.orva_ui")), HasSubstr("panel '9' was never prepared"));
    EXPECT_THAT(*panels.remove("9"), HasSubstr("never prepared"));
    // Panel 1 is prepared here so that the next refusals come from the control and file checks,
    // not from the check for an unprepared panel.
    ASSERT_FALSE(panels.prepare("1", file("Home_Page.orva_ui")));
    EXPECT_THAT(*panels.setProperty("1", "Foo", "text", "x"), HasSubstr("unknown control 'Foo' on panel '1'"));
    EXPECT_THAT(*panels.setEnabled("1", "Foo", false), HasSubstr("unknown control 'Foo'"));
    EXPECT_THAT(*panels.show("1", file("TX_Control.orva_ui")), HasSubstr("was prepared from"));
    EXPECT_THAT(*panels.prepare("5", file("Missing.orva_ui")), HasSubstr("Missing.orva_ui"));
}

TEST_F(PanelModelTest, StateSheetSetsItsColoursAndALaterPropertyOverrides) {
    ASSERT_FALSE(panels.prepare("20", file("Home_Menu.orva_ui")));
    // A state sheet is assigned like a property, but it takes effect through the colours it holds:
    // the next query reads colour.background, which this test never set directly.
    ASSERT_FALSE(panels.setProperty("20", "Page_1", "statesheet", "ZRSourceSelected"));
    std::string reply;
    ASSERT_FALSE(panels.propertyReply("20", "Page_1", "colour.background", reply));
    EXPECT_EQ(reply, "colour.background=gold");
    // The later of the two settings wins: gold came from the sheet, and blue now replaces it while
    // the sheet stays assigned.
    ASSERT_FALSE(panels.setProperty("20", "Page_1", "colour.background", "blue"));
    ASSERT_FALSE(panels.propertyReply("20", "Page_1", "colour.background", reply));
    EXPECT_EQ(reply, "colour.background=blue");
    // The name is looked up among the sheets given to the constructor, so a name that is not there
    // is refused.
    EXPECT_THAT(*panels.setProperty("20", "Page_1", "statesheet", "Bright"), HasSubstr("unknown state sheet"));
}

TEST_F(PanelModelTest, PropertyRepliesForOneAndForAll) {
    ASSERT_FALSE(panels.prepare("1", file("Home_Page.orva_ui")));
    ASSERT_FALSE(panels.setProperty("1", "WS_ID", "text", "Hello"));
    std::string reply;
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "text", reply));
    EXPECT_EQ(reply, "text=Hello");
    // A known property without a value is answered with its name and nothing after the equals
    // sign; it is not a refusal.
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "value", reply));
    EXPECT_EQ(reply, "value=");
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "all", reply));
    // The reply to "all" joins name=value pairs with commas and leaves out the empty value
    // property. The test set only text, so colour.text=white comes from the panel file.
    EXPECT_EQ(reply, "colour.text=white,text=Hello");
}

TEST_F(PanelModelTest, ControlsStartingWithAFilterInFileOrder) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    std::string ids;
    // The filter is a plain prefix: "Layout_1" takes in Layout_10 to Layout_19, eleven ids in
    // total, but not Layout_2 or Layout_20.
    ASSERT_FALSE(panels.controlsStartingWith("4", "Layout_1", ids));
    EXPECT_EQ(ids,
              "Layout_1,Layout_10,Layout_11,Layout_12,Layout_13,Layout_14,Layout_15,Layout_16,Layout_17,"
              "Layout_18,Layout_19");
    ASSERT_FALSE(panels.controlsStartingWith("4", "alm_", ids));
    // No match counts as success. ids still held the eleven names from the call before, so the
    // query must overwrite its output even when it finds nothing.
    EXPECT_EQ(ids, "");
}

TEST_F(PanelModelTest, PreparingAgainStartsFromTheFile) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    ASSERT_FALSE(panels.setEnabled("4", "Confirm", false));
    // A second prepare drops what was set since the first, so Confirm is enabled again as in the
    // file.
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    EXPECT_TRUE(panels.control("4", "Confirm")->enabled);
}

TEST(PanelFile, ReportsWhatIsWrongWithAFile) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("orva-panel-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Each row is wrong in one way, and reason is a fragment looked for anywhere in the message.
    // The first row lacks only its height, yet expects the text that starts at "numeric x".
    const struct {
        const char* content;
        const char* reason;
    } rows[] = {
        {"<panel width='1' height='1'><control id='A' kind='button' x='0' y='0' width='1'/></panel>", "numeric x"},
        {"<panel width='1' height='1'><control kind='button' x='0' y='0' width='1' height='1'/></panel>",
         "an id and a kind"},
        {"<panel height='1'/>", "width and height"},
        {"<screen/>", "no <panel> root"},
        {"<panel", "cannot read"},
        {"<panel width='1' height='1'><control id='A' kind='lamp' x='0' y='0' width='1' height='1'/>"
         "<control id='A' kind='lamp' x='0' y='0' width='1' height='1'/></panel>",
         "appears twice"},
    };
    for (const auto& row : rows) {
        const auto path = (folder / "bad.orva_ui").string();
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // before loadPanelFile opens it. Opening it also truncates the previous row's content.
        std::ofstream(path) << row.content;
        const auto loaded = loadPanelFile(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << row.content;
        EXPECT_THAT(std::get<std::string>(loaded), HasSubstr(row.reason)) << row.content;
    }
    std::filesystem::remove_all(folder);
}

// Every control the component names, by panel file: a missing one would make the
// component's commands fail in the host.
TEST(CheckedInPanels, HoldEveryControlTheComponentNames) {
    // Spells out Layout_1 to Layout_20 and adds the three buttons, giving the 23 ids expected in
    // the multiviewer's file.
    std::vector<std::string> layouts;
    for (int k = 1; k <= 20; ++k) {
        layouts.push_back("Layout_" + std::to_string(k));
    }
    layouts.insert(layouts.end(), {"ClearSelection", "Confirm", "Reload"});
    const struct {
        const char* file;
        std::vector<std::string> ids;
    } panelsNamed[] = {
        {"Home_Menu.orva_ui", {"Page_1", "Page_2", "Page_3", "Page_4"}},
        {"Home_Page.orva_ui", {"WS_ID"}},
        {"TX_Control.orva_ui", {"Rehearse", "TX", "Video_to_Line", "Bars", "Tone"}},
        {"HouseLights.orva_ui",
         {"StC_HL_Off", "StC_HL_On", "StC_HL_Stat", "StC_FL_Off", "StC_FL_On", "StC_FL_Stat", "StCMS_HL_Off",
          "StCMS_HL_On", "StC_Mini_Stat", "StC_GHL_Stack", "StC_GHL_Apps", "StC_GHL_Both", "StA_HL_Off", "StA_HL_On",
          "StA_FL_Off", "StA_FL_On", "StA_HL_Stat", "StA_FL_Stat"}},
        {"Multiviewer.orva_ui", layouts},
    };
    for (const auto& panel : panelsNamed) {
        const auto loaded = loadPanelFile(panelFolder() + "/" + panel.file);
        // The streamed part is evaluated only when the assertion fails, so std::get<std::string>
        // runs only when the variant does not hold a PanelFile.
        ASSERT_TRUE(std::holds_alternative<PanelFile>(loaded)) << std::get<std::string>(loaded);
        std::vector<std::string> present;
        for (const ControlDefinition& control : std::get<PanelFile>(loaded).controls) {
            present.push_back(control.id);
        }
        // Only absence is an error: a file may hold further controls. EXPECT carries on after a
        // failure, so one run reports each missing id.
        for (const std::string& id : panel.ids) {
            EXPECT_THAT(present, ::testing::Contains(id)) << panel.file;
        }
    }
}

TEST(CheckedInPanels, StateSheetsHoldBothSheets) {
    const auto sheets = loadStateSheets(panelFolder() + "/statesheets.xml");
    ASSERT_TRUE(std::holds_alternative<StateSheets>(sheets));
    EXPECT_TRUE(std::get<StateSheets>(sheets).contains("ZRSourceSelected"));
    EXPECT_TRUE(std::get<StateSheets>(sheets).contains("ZRSourceDeselected"));
}

}  // namespace
