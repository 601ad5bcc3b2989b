// Writes the seed inputs of the codec's fuzz targets from the test tables, one file per
// table row named after it:  write_ember_seeds OUTPUT_DIR
#include "tests/ember/glow_cases.h"
#include "tests/ember/s101_cases.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    const std::filesystem::path deframer = *output / "fuzz_s101_deframer";
    const std::filesystem::path decoder = *output / "fuzz_glow_decoder";
    for (const auto& row : s101_cases::frameCases()) {
        seed_writer::write(deframer, "Frame" + row.name, bytesText(row.frames));
    }
    for (const auto& row : s101_cases::deframeCases()) {
        seed_writer::write(deframer, "Stream" + row.name, bytesText(row.stream));
    }
    for (const auto& row : glow_cases::framedCases()) {
        seed_writer::write(deframer, "Framed" + row.name, bytesText(hexBytes(row.frames)));
    }
    for (const auto* table : {&glow_cases::glowCases(), &glow_cases::glowReadOnlyCases()}) {
        for (const auto& row : *table) {
            seed_writer::write(decoder, row.name, bytesText(hexBytes(row.payload)));
        }
    }
    for (const auto& row : glow_cases::glowFailureCases()) {
        seed_writer::write(decoder, "Failure" + row.name, bytesText(hexBytes(row.payload)));
    }
    return 0;
}
