#include "framework/internal/parent_message.h"

#include <cstring>

#include "framework/internal/key_value_cuts.h"

namespace orva::detail {

parentMessage::parentMessage(const char* text) {  // NOLINT: inline_ is filled as far as it is read
    if (text == nullptr || *text == 0) {
        return;
    }
    const std::size_t length = std::strlen(text);
    char* characters = inline_;
    if (length > inlineLength) {
        heap_ = std::make_unique_for_overwrite<char[]>(length + 1);
        characters = heap_.get();
    }
    std::memcpy(characters, text, length + 1);
    const keyValueCut cut = cutKeyValue(characters, length, [](int, char*) {});
    key_ = std::string_view(characters, cut.keyLength);
    if (cut.value != nullptr) {
        value_ = std::string_view(cut.value, static_cast<std::size_t>(characters + length - cut.value));
    }
}

}  // namespace orva::detail
