// Writes the seed inputs of the validator's fuzz target from the test table, one file
// per row named after it:  write_validate_seeds OUTPUT_DIR
#include "tests/support/seed_writer.h"
#include "tests/validate/result_wire_cases.h"
#include "validate/result_wire.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    for (const auto& row : result_wire_cases::wireCases()) {
        seed_writer::write(*output / "fuzz_result_wire", row.name, orva::validate::serialised(row.result));
    }
    return 0;
}
