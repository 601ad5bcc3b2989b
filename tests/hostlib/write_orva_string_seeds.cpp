// Writes the seed folder of fuzz_orva_string from the test tables, one file per row, in
// the fuzzer's input form: the format (or the number text) on the first line, then one
// value per line. Rerun after changing a table:
//   write_orva_string_seeds tests/hostlib/seeds/fuzz_orva_string
#include <filesystem>
#include <string>

#include "tests/hostlib/orva_string_cases.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path& folder = *output;
    for (const auto* table : {&orva_string_cases::toIntCases, &orva_string_cases::firstIntCases}) {
        const std::string prefix = table == &orva_string_cases::toIntCases ? "toInt_" : "firstInt_";
        for (const auto& row : *table) {
            seed_writer::write(folder, prefix + row.name, row.text);
        }
    }
    for (const auto* table : {&orva_string_cases::chainedArgCases, &orva_string_cases::multiArgCases}) {
        const std::string prefix = table == &orva_string_cases::chainedArgCases ? "arg_" : "multiArg_";
        for (const auto& row : *table) {
            std::string input = row.format;
            for (const char* value : row.values) {
                input += std::string("\n") + value;
            }
            seed_writer::write(folder, prefix + row.name, input);
        }
    }
    return 0;
}
