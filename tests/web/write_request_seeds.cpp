// Writes the seed folder of fuzz_request from the decoder's test tables, one file per
// row. Run by the build before the fuzzer or its replay:   write_request_seeds OUTPUT_DIR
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
    return 0;
}
