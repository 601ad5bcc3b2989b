#include "interface/host_records.h"

#include <cstring>

namespace orva::interface {

RevertiveRecord::RevertiveRecord(int32_t device, int32_t index, int32_t state, const std::string& text)
    : bytes_((orva_revertive_text_offset + text.size() + 1 + sizeof(int32_t) - 1) / sizeof(int32_t)) {
    orva_revertive_record fields{device, 0, index, state};
    std::memcpy(bytes_.data(), &fields, sizeof fields);
    std::memcpy(reinterpret_cast<char*>(bytes_.data()) + orva_revertive_text_offset, text.c_str(), text.size() + 1);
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

ButtonRecord& ButtonRecord::withoutPayload() {
    record_.payload = nullptr;
    return *this;
}

}  // namespace orva::interface
