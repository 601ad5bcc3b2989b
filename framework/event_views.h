// The small views through which handlers read the event the host delivered.
//
// Each view holds one pointer (a parent message: its key and value as views) and lives
// on the dispatcher's stack for one handler call.
// Every text accessor reads the record again and returns a new orva_string copy, which
// stays valid after the event; a handler keeps those copies, never pointers into the
// record. A null text or payload pointer in a host record reads as the empty text.
//
// The ...View accessors give the same texts as views into the record, with no copy:
// valid only during the handler call, for reading and comparing there
// (event.idView() == "Page_1").
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/key_value_message.h"
#include "hostlib/orva_string.h"
#include "interface/orva_interface.h"

// Message type 1.
class revertiveEvent {
public:
    explicit revertiveEvent(const orva_revertive_record* record) : record_(record) {}
    int device() const { return record_->device; }
    int index() const { return record_->index; }
    int state() const { return record_->state; }
    orva_string text() const;
    std::string_view textView() const;

private:
    const orva_revertive_record* record_;
};

// Message type 2.
class buttonEvent {
public:
    explicit buttonEvent(const orva_button_record* record) : record_(record) {}
    orva_string panel() const;  // the panel's number in decimal, e.g. "20"
    orva_string id() const;     // the control id, e.g. "Page_1"
    orva_string key() const;    // the payload's key
    orva_string value() const;  // the payload's value
    std::string_view panelView() const;
    std::string_view idView() const;
    std::string_view keyView() const;
    std::string_view valueView() const;

private:
    const orva_button_record* record_;
};

namespace orva::detail {
class parentMessage;
}

// Message type 3: the key and value of the dispatcher's parsed parent message.
class parentEvent {
public:
    // `message` must outlive the event.
    explicit parentEvent(const keyValueMessage* message) : key_(message->key), value_(message->value) {}
    orva_string key() const { return orva_string(key_); }
    orva_string value() const { return orva_string(value_); }
    std::string_view keyView() const { return key_; }
    std::string_view valueView() const { return value_; }

private:
    friend class orva::detail::parentMessage;
    // The dispatcher's: views it has already measured into the parent's text.
    parentEvent(std::string_view key, std::string_view value) : key_(key), value_(value) {}

    std::string_view key_;
    std::string_view value_;
};

// Message type 6: the data word, uninterpreted.
class messageEvent {
public:
    explicit messageEvent(intptr_t data) : data_(data) {}
    intptr_t data() const { return data_; }

private:
    intptr_t data_;
};
