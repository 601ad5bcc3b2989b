#include "framework/internal/parent_message.h"

#include <cstring>

#include "framework/internal/key_value_cuts.h"

namespace orva::detail {

parentMessage::parentMessage(const char* text) {
    if (text == nullptr || *text == 0) {
        return;
    }
    const std::size_t length = std::strlen(text);
    const keyValueCut cut = cutKeyValue(text, length, [](int, const char*) {});
    key_ = std::string_view(text, cut.keyLength);
    if (cut.value != nullptr) {
        value_ = std::string_view(cut.value, static_cast<std::size_t>(text + length - cut.value));
    }
}

}  // namespace orva::detail
