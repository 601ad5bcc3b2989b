// HandedIn: the buffers a host hands the component for one call (records and texts),
// placed to show the component's memory faults in a plain build.
//
//   HandedIn buffers;
//   const char* text = buffers.text("myParam", "the parent text");
//   component->notify(reinterpret_cast<intptr_t>(text), orva_parent);
//   buffers.damage()   {"the parent text was written 2 bytes before its start"}
//   buffers.retire();  // every byte now recordFill, still readable
//
// Each buffer ends right before a page that cannot be read or written, so that a read
// or a write past its end faults at once; the bytes before it, and the at most
// alignment - 1 bytes after it, are guard zones filled with guardFill, which damage()
// checks. retire() overwrites every buffer with recordFill once the call returned, so
// that a component reading a record it kept sees the fill (a text keeps its NUL) (the checking host flags it
// in a command). The buffers stay mapped until the HandedIn is destroyed. Host thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "validate/event.h"

namespace orva::validate {

class HandedIn {
public:
    HandedIn() = default;
    HandedIn(const HandedIn&) = delete;
    HandedIn& operator=(const HandedIn&) = delete;
    ~HandedIn();

    // A copy of `size` bytes at an address of `alignment`; `what` names it in damage().
    void* copy(const void* bytes, std::size_t size, std::size_t alignment, std::string what);
    // A NUL-terminated copy, or null for no text.
    const char* text(const std::optional<std::string>& text, std::string what);

    // The record of an event, built in buffers of its own: the word to pass to notify.
    intptr_t revertive(const Revertive& event);
    intptr_t button(const Button& event);

    std::vector<std::string> damage() const;
    void retire();

private:
    struct Buffer {
        void* mapping;
        std::size_t mapped;
        unsigned char* zoneStart;  // the guard zone before the buffer
        unsigned char* start;
        std::size_t size;
        unsigned char* end;  // the inaccessible page
        std::string what;
    };
    std::vector<Buffer> buffers_;
};

}  // namespace orva::validate
