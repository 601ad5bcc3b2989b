/*
 * Checks the loading of panel files from two sides: small broken files must be refused with a
 * reason, and the panels in the source tree must load and hold the ids listed here. The loaders
 * return a variant, so each test first asks which alternative it holds and only then reads the
 * text or the panel. The broken files are written to a temporary folder, while the real panels are
 * only read.
 */
#include "host/panel_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orva::host;

using ::testing::HasSubstr;

std::string panelFolder() { return std::string(ORVA_SOURCE_ROOT) + "/panels"; }

TEST(PanelFile, ReportsWhatIsWrongWithAFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("orva-panel-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const struct {
        const char* content;
        const char* reason;
    } rows[] = {
        {"<panel width='1' height='1'>\n<control id='A' kind='button' x='0' y='0' width='1'/></panel>",
         "line 2: control 'A' needs numeric x"},
        {"<panel width='1' height='1'>\n\n<control kind='button' x='0' y='0' width='1' height='1'/></panel>",
         "line 3: a control needs an id and a kind"},
        {"<panel height='1'/>", "width and height"},
        {"<screen/>", "no <panel> root"},
        {"<panel", "cannot read"},
        {"<panel width='1' height='1'>\n<control id='A' kind='lamp'\n x='0' y='0' width='1' height='1'\n</panel>",
         "bad.orva_ui': line 4: Error parsing"},
        {"<panel width='1' height='1'><control id='A' kind='lamp' x='0' y='0' width='1' height='1'/>\n"
         "<control id='A' kind='lamp' x='0' y='0' width='1' height='1'/></panel>",
         "line 2: control 'A' appears twice"},
        {"<panel width='1' height='1'><control id='A' kind='lamp' x='0' y='0' width='1' height='1' enabled='off'/>"
         "</panel>",
         "enabled='off', not yes or no"},
        {"", "cannot read"},
    };
    for (const auto& row : rows) {
        const auto path = (folder / "bad.orva_ui").string();
        // The same path is emptied and written again for each row, and the temporary stream is
        // closed before the file is loaded.
        std::ofstream(path) << row.content;
        const auto loaded = loadPanelFile(path);
        // This must be fatal: if the file loaded after all, reading the variant as a string below
        // would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << row.content;
        EXPECT_THAT(std::get<std::string>(loaded), HasSubstr(row.reason)) << row.content;
    }
    std::filesystem::remove_all(folder);
}

// Every control the component names, by panel file: a missing one would make the
// component's commands fail in the host.
TEST(CheckedInPanels, HoldEveryControlTheComponentNames) {
    // Layout_1 to Layout_20 plus the three buttons added below make 23 ids for the multiviewer
    // panel.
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
        // The text behind the assertion is evaluated only when it fails, and then the variant
        // holds the reason, so reading it as a string works.
        ASSERT_TRUE(std::holds_alternative<PanelFile>(loaded)) << std::get<std::string>(loaded);
        std::vector<std::string> present;
        for (const ControlDefinition& control : std::get<PanelFile>(loaded).controls) {
            present.push_back(control.id);
        }
        // Asks only that each listed id is present. A panel may hold further controls, in whatever
        // order, without failing.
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
