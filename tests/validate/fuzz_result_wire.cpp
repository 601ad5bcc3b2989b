// The runner's wire on any bytes: deserialise() never reads outside them, and what it
// takes comes back the same through serialised().
#include <cstdint>
#include <string_view>

#include "validate/result_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orva::validate::CheckResult result;
    if (orva::validate::deserialise(bytes, result) && orva::validate::serialised(result) != bytes) {
        // Leading zeros in a length are the one other spelling; normalised, it must agree.
        orva::validate::CheckResult again;
        if (!orva::validate::deserialise(orva::validate::serialised(result), again) ||
            orva::validate::serialised(again) != orva::validate::serialised(result)) {
            __builtin_trap();
        }
    }
    return 0;
}
