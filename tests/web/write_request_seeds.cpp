// Writes the seed folders of fuzz_request and fuzz_console_changes from the decoder's
// test tables: one file per row, and for the console every request that decodes, one
// per line, in one file and row by row. Run by the build before the fuzzers or their
// replays:   write_request_seeds OUTPUT_DIR
#include <filesystem>
#include <string>

#include "tests/support/seed_writer.h"
#include "tests/web/request_cases.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path folder = *output / "fuzz_request";
    for (const auto& row : request_cases::decodedCases) {
        seed_writer::write(folder, std::string("decoded_") + row.name, row.text);
    }
    for (const auto& row : request_cases::refusedCases) {
        seed_writer::write(folder, std::string("refused_") + row.name, row.text);
    }
    const std::filesystem::path console = *output / "fuzz_console_changes";
    std::string all;
    for (const auto& row : request_cases::decodedCases) {
        seed_writer::write(console, row.name, row.text);
        all += row.text + "\n";
    }
    seed_writer::write(console, "all", all);
    return 0;
}
