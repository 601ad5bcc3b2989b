// keyValueMessage: a text of the shape key.part.part=value cut into a key, up to 32
// dotted parts and a value, in the binary layout of orva_key_value_layout.
//
//   "myParam=x"   gives key "myParam", no parts, value "x", hasValue true
//   "k.p.q=v"     gives key "k", parts "p" and "q", value "v"
//   "k=v.w=z"     gives key "k", no parts, value "v.w=z"
//   "abc"         gives key "abc", value "", hasValue false
//   "=" gives an empty key and value with hasValue true; null or "" gives an empty
//   message with no buffer. After the 32nd "." the scan stops: the 32nd part holds the
//   rest of the text, any "=" included, and no value is found.
//
// Every pointer the text does not fill points to one shared constant empty text, never
// null. The message owns `buffer`, which the filled pointers point into; it is filled
// once by construction, never copied, and frees `buffer` when destroyed.
#pragma once

#include "interface/orva_interface.h"

class keyValueMessage : public orva_key_value_layout {
public:
    explicit keyValueMessage(const char* text);
    keyValueMessage(const keyValueMessage&) = delete;
    keyValueMessage& operator=(const keyValueMessage&) = delete;
    ~keyValueMessage();
};

static_assert(sizeof(keyValueMessage) == sizeof(orva_key_value_layout),
              "a keyValueMessage is exactly the record layout");
