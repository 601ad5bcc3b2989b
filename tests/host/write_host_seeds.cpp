// Writes the seed folders of the host's fuzzers from the test tables, one file per row:
// for fuzz_command_parser the text each builder sends and each malformed text; for
// fuzz_host_session each golden scenario as a script, and each broken studio of the
// studio reader's table with a script that uses it; for fuzz_trace_reader each shipped
// trace. Run by the build before the fuzzers or their replays:   write_host_seeds OUTPUT_DIR
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/test_host.h"
#include "tests/host/command_parser_cases.h"
#include "tests/host/session_fuzz_input.h"
#include "tests/host/studio_config_cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/seed_writer.h"

namespace {

std::string checkedIn(const std::filesystem::path& path) {
    std::ifstream in(std::filesystem::path(ORVA_SOURCE_ROOT) / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeSessionSeeds(const std::filesystem::path& folder) {
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(ORVA_SOURCE_ROOT) / "examples")) {
        if (item.path().extension() == ".scenario") {
            session_fuzz::Input input;
            input.script = checkedIn(item.path());
            seed_writer::write(folder, "golden_" + item.path().stem().string(), session_fuzz::encode(input));
        }
    }
    const std::string pickAndConfirm = "press 20 Page_4\npress 4 Layout_2\npress 4 Confirm\nwait 600\ndevices\n";
    for (const auto& row : studio_config_cases::brokenStudios) {
        session_fuzz::Input input;
        input.script = pickAndConfirm;
        input.replaced[0] = row.content;
        seed_writer::write(folder, std::string("studio_") + row.name, session_fuzz::encode(input));
    }
    session_fuzz::Input panels;
    panels.script = pickAndConfirm + "show 4\n";
    panels.replaced = {checkedIn("config/studio.xml"), checkedIn("panels/statesheets.xml"),
                       checkedIn("panels/Multiviewer.orva_ui")};
    seed_writer::write(folder, "panels_checked_in", session_fuzz::encode(panels));
}

// The shipped traces, whole, for the replay's reader.
void writeTraceSeeds(const std::filesystem::path& folder) {
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(ORVA_SOURCE_ROOT) / "examples")) {
        if (item.path().extension() == ".expected") {
            seed_writer::write(folder, "golden_" + item.path().stem().string(), checkedIn(item.path()));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path folder = *output / "fuzz_command_parser";
    const DebugCapture quiet;  // the over-long write's warning is no news here
    for (const auto& row : command_parser_cases::builderCases) {
        orva::testing::TestHost host;
        TestPanel panel(&host);
        row.build(panel);
        seed_writer::write(folder, std::string("builder_") + row.name, host.commands().at(0));
    }
    for (const auto& row : command_parser_cases::writtenCases) {
        seed_writer::write(folder, std::string("written_") + row.name, row.text);
    }
    for (const auto& row : command_parser_cases::malformedCases) {
        seed_writer::write(folder, std::string("malformed_") + row.name, row.text);
    }
    writeSessionSeeds(*output / "fuzz_host_session");
    writeTraceSeeds(*output / "fuzz_trace_reader");
    return 0;
}
