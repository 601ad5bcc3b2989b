// keyValueMessage on any text: the key, the parts and the value joined again with the
// separators the scan cut at give back the text (up to its first NUL). The dispatcher's
// parent message cuts the same key and value.
#include <cstdint>
#include <string>

#include "framework/internal/parent_message.h"
#include "framework/key_value_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const keyValueMessage message(text.c_str());
    std::string joined = message.key;
    for (int i = 0; i < message.partCount; ++i) {
        joined += std::string(".") + message.parts[i];
    }
    if (message.hasValue) {
        joined += std::string("=") + message.value;
    }
    if (message.partCount < 0 || message.partCount > orva_max_parts || joined != text.c_str()) {
        __builtin_trap();
    }
    const orva::detail::parentMessage parent(text.c_str());
    const parentEvent event = parent.event();
    if (event.keyView() != message.key || event.valueView() != message.value) {
        __builtin_trap();
    }
    return 0;
}
