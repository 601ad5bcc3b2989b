// Writes the seed inputs of the framework's fuzz targets from the test tables, one file
// per table row named after it:  write_framework_seeds OUTPUT_DIR
#include <string>

#include "tests/framework/decode_orva_string_cases.h"
#include "tests/framework/event_views_cases.h"
#include "tests/framework/key_value_message_cases.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path& out = *output;
    for (const KeyValueCase& row : keyValueCases()) {
        seed_writer::write(out / "fuzz_key_value_message", row.name, row.text.value_or(""));
    }
    for (const DecodeCase& row : decodeCases()) {
        seed_writer::write(out / "fuzz_decode_orva_string", row.name, row.quote + row.text.value_or(""));
    }
    for (const ButtonCase& row : buttonCases()) {
        const std::string fields[] = {row.panelId.value_or(""), row.controlId.value_or(""), row.key.value_or(""),
                                      row.value.value_or("")};
        seed_writer::write(out / "fuzz_event_views", row.name,
                           fields[0] + '\0' + fields[1] + '\0' + fields[2] + '\0' + fields[3]);
    }
    return 0;
}
