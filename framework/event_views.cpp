#include "framework/event_views.h"

namespace {
// A host text pointer as a view; null reads as the empty text.
std::string_view textOf(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

const char* payloadKey(const orva_button_record* record) {
    return record->payload == nullptr ? nullptr : record->payload->key;
}
const char* payloadValue(const orva_button_record* record) {
    return record->payload == nullptr ? nullptr : record->payload->value;
}
}  // namespace

orva_string revertiveEvent::text() const { return orva_string(orva_revertive_text(record_)); }
std::string_view revertiveEvent::textView() const { return textOf(orva_revertive_text(record_)); }

// orva_string reads a null text as the empty text, which covers null id pointers.
orva_string buttonEvent::panel() const { return orva_string(record_->panelId); }
orva_string buttonEvent::id() const { return orva_string(record_->controlId); }
orva_string buttonEvent::key() const { return orva_string(payloadKey(record_)); }
orva_string buttonEvent::value() const { return orva_string(payloadValue(record_)); }
std::string_view buttonEvent::panelView() const { return textOf(record_->panelId); }
std::string_view buttonEvent::idView() const { return textOf(record_->controlId); }
std::string_view buttonEvent::keyView() const { return textOf(payloadKey(record_)); }
std::string_view buttonEvent::valueView() const { return textOf(payloadValue(record_)); }
