// Writes the seed inputs of the panel's fuzz target from the test tables, one file per
// table row named after its table and row, in the text form of panel_steps.h:
//   write_panel_seeds OUTPUT_DIR
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/panel/lighting_cases.h"
#include "tests/panel/multiviewer_cases.h"
#include "tests/panel/page_navigation_cases.h"
#include "tests/panel/panel_steps.h"
#include "tests/panel/parent_commands_cases.h"
#include "tests/support/seed_writer.h"

namespace {

using panel_test::Step;

void writeSeed(const std::filesystem::path& folder, const std::string& name, const std::vector<Step>& steps) {
    seed_writer::write(folder, name, panel_test::formatSteps(steps));
}

}  // namespace

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path folder = *output / "fuzz_panel_events";
    const std::span<const panel_test::LightingCase> lightingTables[] = {
        panel_test::lightingButtonCases, panel_test::lightingLampCases, panel_test::lightingRevertiveCases,
        panel_test::lightingTimerCases};
    for (const auto& table : lightingTables) {
        for (const panel_test::LightingCase& row : table) {
            std::vector<Step> steps = row.before;
            steps.push_back(row.event);
            writeSeed(folder, std::string("lighting_") + row.name, steps);
        }
    }
    for (const panel_test::MultiviewerCase& row : panel_test::multiviewerCases) {
        writeSeed(folder, std::string("multiviewer_") + row.name, row.steps);
    }
    for (const panel_test::MenuCase& row : panel_test::menuCases) {
        std::vector<Step> steps;
        for (const char* control : row.before) {
            steps.push_back(panel_test::pressOn("20", control));
        }
        steps.push_back(panel_test::pressOn("20", row.control));
        writeSeed(folder, std::string("menu_") + row.name, steps);
    }
    for (const panel_test::ParentCase& row : panel_test::parentCases) {
        std::vector<Step> steps;
        for (const char* message : row.before) {
            steps.push_back(panel_test::parentSays(message));
        }
        // A null message has no text form; the empty one stands for it.
        steps.push_back(panel_test::parentSays(row.message != nullptr ? row.message : ""));
        writeSeed(folder, std::string("parent_") + row.name, steps);
    }
    return 0;
}
