#include "interface/host_records.h"

#include <cstring>

namespace orva::interface {

std::size_t RevertiveRecord::wordsFor(std::string_view text) {
    return (orva_revertive_text_offset + text.size() + 1 + sizeof(int32_t) - 1) / sizeof(int32_t);
}

RevertiveRecord::RevertiveRecord(int32_t device, int32_t index, int32_t state, std::string_view text)
    : bytes_(wordsFor(text)), words_(bytes_.data()) {
    fill(device, index, state, text);
}

RevertiveRecord::RevertiveRecord(InPlace, int32_t device, int32_t index, int32_t state, std::string_view text) {
    if (wordsFor(text) <= inPlaceWords) {
        words_ = inPlace_.data();
    } else {
        bytes_.resize(wordsFor(text));
        words_ = bytes_.data();
    }
    fill(device, index, state, text);
}

void RevertiveRecord::fill(int32_t device, int32_t index, int32_t state, std::string_view text) {
    orva_revertive_record fields{device, 0, index, state};
    std::memcpy(words_, &fields, sizeof fields);
    char* const textAt = reinterpret_cast<char*>(words_) + orva_revertive_text_offset;
    std::memcpy(textAt, text.data(), text.size());
    textAt[text.size()] = '\0';
}

namespace {
const char* pointerTo(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }
}  // namespace

ButtonRecord::ButtonRecord(std::optional<std::string> panelId, std::optional<std::string> controlId,
                           std::optional<std::string> key, std::optional<std::string> value)
    : panelId_(std::move(panelId)), controlId_(std::move(controlId)), key_(std::move(key)), value_(std::move(value)) {
    payload_.key = pointerTo(key_);
    for (const char*& part : payload_.parts) {
        part = "";
    }
    payload_.value = pointerTo(value_);
    payload_.hasValue = value_.has_value();
    record_.panelId = pointerTo(panelId_);
    record_.controlId = pointerTo(controlId_);
    record_.payload = &payload_;
}

ButtonRecord::ButtonRecord(Borrowing, const char* panelId, const char* controlId, const char* key, const char* value) {
    payload_.key = key;
    for (const char*& part : payload_.parts) {
        part = "";
    }
    payload_.value = value;
    payload_.hasValue = value != nullptr;
    record_.panelId = panelId;
    record_.controlId = controlId;
    record_.payload = &payload_;
}

ButtonRecord& ButtonRecord::withoutPayload() {
    record_.payload = nullptr;
    return *this;
}

}  // namespace orva::interface
