// Writes the seed folder of fuzz_command_parser from the test tables, one file per row:
// the text each builder sends, and each malformed text. Run by the build before the
// fuzzer or its replay:   write_command_parser_seeds OUTPUT_DIR
#include <filesystem>
#include <string>

#include "tests/host/command_parser_cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/recording_host.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path folder = *output / "fuzz_command_parser";
    const DebugCapture quiet;  // the over-long write's warning is no news here
    for (const auto& row : command_parser_cases::builderCases) {
        RecordingHost host;
        TestPanel panel(&host);
        row.build(panel);
        seed_writer::write(folder, std::string("builder_") + row.name, host.commands().at(0));
    }
    for (const auto& row : command_parser_cases::malformedCases) {
        seed_writer::write(folder, std::string("malformed_") + row.name, row.text);
    }
    return 0;
}
