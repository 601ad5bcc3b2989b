// Writes the seeds of fuzz_ember_studio, one per message of the studio tree's table:
//   write_ember_studio_seeds OUTPUT_DIR
#include "ember/glow_encoder.h"
#include "tests/host/ember/studio_tree_cases.h"
#include "tests/support/seed_writer.h"

int main(int argc, char** argv) {
    const auto output = seed_writer::outputFolder(argc, argv);
    if (!output) {
        return 2;
    }
    for (const auto& row : orva::host::emberplus::test::studioTreeCases()) {
        int message = 0;
        for (const auto& each : row.messages) {
            const ::ember::Bytes bytes = ::ember::glow::encode(each.root);
            seed_writer::write(*output / "fuzz_ember_studio", std::string(row.name) + std::to_string(++message),
                               std::string(bytes.begin(), bytes.end()));
        }
    }
    return 0;
}
