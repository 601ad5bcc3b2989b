// Any bytes give a request or an error naming what is wrong, never a crash, and the
// error quotes only a short piece of the input, however long it is.
#include <cstdint>
#include <string_view>

#include "web/request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = orva::web::decodeRequest(text);
    if (const auto* error = std::get_if<orva::web::RequestError>(&decoded);
        error != nullptr && (error->text.empty() || error->text.size() > 400)) {
        __builtin_trap();
    }
    return 0;
}
