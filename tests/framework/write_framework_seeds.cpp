// Writes the seed inputs of the framework's fuzz targets from the test tables, one file
// per table row named after it:  write_framework_seeds OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/framework/decode_orva_string_cases.h"
#include "tests/framework/event_views_cases.h"
#include "tests/framework/key_value_message_cases.h"

namespace {
void writeSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    for (const KeyValueCase& row : keyValueCases()) {
        writeSeed(out / "fuzz_key_value_message", row.name, row.text.value_or(""));
    }
    for (const DecodeCase& row : decodeCases()) {
        writeSeed(out / "fuzz_decode_orva_string", row.name, row.quote + row.text.value_or(""));
    }
    for (const ButtonCase& row : buttonCases()) {
        const std::string fields[] = {row.panelId.value_or(""), row.controlId.value_or(""), row.key.value_or(""),
                                      row.value.value_or("")};
        writeSeed(out / "fuzz_event_views", row.name,
                  fields[0] + '\0' + fields[1] + '\0' + fields[2] + '\0' + fields[3]);
    }
    return 0;
}
