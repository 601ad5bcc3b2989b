// Input: a format line, then one value per line. Checks the laws that tie the
// operations together rather than fixed answers.
#include <cstdint>
#include <string>
#include <vector>

#include "hostlib/orva_stringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.substr(0, input.find('\0'));  // a text ends at its first NUL
    const orva_stringlist lines(input.c_str(), '\n');
    const orva_string format = lines.at(0);
    std::vector<orva_string> values;
    orva_string chained = format;
    // Values that are not empty and hold no "%" or digit can neither bring a placeholder
    // nor complete one with the text around them; then one pass equals chained calls.
    bool plainValues = true;
    for (int i = 1; i < lines.count(); ++i) {
        values.push_back(lines.at(i));
        // Values that bring placeholders can double the text at every call; stop early.
        if (chained.length() < 65536) {
            chained = chained.arg(values.back());
        }
        plainValues = plainValues && !values.back().isEmpty() &&
                      std::string(values.back()).find_first_of("%0123456789") == std::string::npos;
    }
    const orva_string once = format.multiArg(values.data(), static_cast<int>(values.size()));
    orva_string before, after;
    const bool cut = format.split(',', before, after) >= 0;
    if ((plainValues && chained != once) || lines.toString('\n') != input.c_str() ||
        (cut ? before + "," + after : before) != format || orva_string(format.toInt(), 0, 0, 10) != format.toInt() ||
        orva_string(format.firstInt(), 0, 0, 10) != format.firstInt()) {
        __builtin_trap();
    }
    return 0;
}
