// A word as the reports show it: hexWord(0x10) gives "0x10", hexWord(-1) on a 64-bit
// build "0xffffffffffffffff".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orva::validate::detail {

inline std::string hexWord(intptr_t word) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(static_cast<uintptr_t>(word)));
    return text;
}

}  // namespace orva::validate::detail
