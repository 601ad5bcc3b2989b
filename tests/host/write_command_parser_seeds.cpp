// Writes the seed folder of fuzz_command_parser from the test tables, one file per row:
// the text each builder sends, and each malformed text. Run by the build before the
// fuzzer or its replay:   write_command_parser_seeds seed-folder
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/host/command_parser_cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/recording_host.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s seed-folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const DebugCapture quiet;  // the over-long write's warning is no news here
    for (const auto& row : command_parser_cases::builderCases) {
        RecordingHost host;
        TestPanel panel(&host);
        row.build(panel);
        std::ofstream(folder / (std::string("builder_") + row.name), std::ios::binary) << host.commands().at(0);
    }
    for (const auto& row : command_parser_cases::malformedCases) {
        std::ofstream(folder / (std::string("malformed_") + row.name), std::ios::binary) << row.text;
    }
    return 0;
}
