#include "framework/event_views.h"

int revertiveEvent::device() const { return record_->device; }
int revertiveEvent::index() const { return record_->index; }
int revertiveEvent::state() const { return record_->state; }
orva_string revertiveEvent::text() const { return orva_string(orva_revertive_text(record_)); }

// orva_string reads a null text as the empty text, which covers null id pointers.
orva_string buttonEvent::panel() const { return orva_string(record_->panelId); }
orva_string buttonEvent::id() const { return orva_string(record_->controlId); }
orva_string buttonEvent::key() const {
    return orva_string(record_->payload == nullptr ? nullptr : record_->payload->key);
}
orva_string buttonEvent::value() const {
    return orva_string(record_->payload == nullptr ? nullptr : record_->payload->value);
}

orva_string parentEvent::key() const { return orva_string(message_->key); }
orva_string parentEvent::value() const { return orva_string(message_->value); }
