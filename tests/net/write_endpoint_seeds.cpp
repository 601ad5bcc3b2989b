// Writes the seed folder of fuzz_endpoint from the endpoint table, one file per row.
// Run by the build before the fuzzer or its replay:   write_endpoint_seeds OUTPUT_DIR
#include <filesystem>
#include <string>

#include "tests/net/endpoint_cases.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    for (const auto& row : endpoint_cases::endpointCases) {
        seed_writer::write(*output / "fuzz_endpoint", row.name, row.text);
    }
    return 0;
}
