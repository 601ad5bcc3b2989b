// A button press and a revertive with fuzzed texts, through the dispatcher: the
// handler reads back exactly the texts the records held. The input is the panel id,
// control id, payload key and value, separated by NUL bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "interface/host_records.h"
#include "tests/support/test_panel.h"

using orva::interface::ButtonRecord;
using orva::interface::RevertiveRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string field[4];
    std::size_t start = 0;
    for (std::string& text : field) {
        if (start > input.size()) {
            break;
        }
        const std::size_t end = std::min(input.find('\0', start), input.size());
        text = input.substr(start, end - start);
        start = end + 1;
    }
    TestPanel panel(nullptr);
    const ButtonRecord button(field[0], field[1], field[2], field[3]);
    const RevertiveRecord revertive(1, 2, 3, field[0]);
    panel.notify(button.data(), orva_button);
    panel.notify(revertive.data(), orva_revertive);
    if (panel.buttons.at(0) != TestPanel::Button{field[0], field[1], field[2], field[3]} ||
        panel.revertives.at(0).text != field[0]) {
        __builtin_trap();
    }
    return 0;
}
