// The binary interface between a studio control host and a panel component.
//
// This is the only header a host needs: the callback interface both sides present,
// the message types, the records the host hands the component, and the factory that a
// component library exports. It uses nothing but <cstdint> and <cstddef>, so a host can
// be built against it without the framework or any panel code. Beside it,
// host_records.h builds the records and reply_ledger.h keeps account of the query
// replies a host hands out; orva-host and the test hosts use those.
//
// Widths are native: on a 32-bit build every offset below is exactly the one of the
// 32-bit host's layout (the static_asserts at the end prove it); on a 64-bit build the
// pointers are 8 bytes wide and the records grow accordingly.
//
// Threads: there is one, the host's. The factory, every notify and the destructor of a
// component run on it and finish before they return; every command the component sends
// is a synchronous call of the host's notify on that same thread, nested inside the
// host's call into the component. A host must therefore be re-entrant in its notify: it
// must queue the events a command causes (a revertive after a write, a poll's answers)
// and deliver them after the current call into the component has returned, never from
// inside its own notify.
//
// When a component may call the host: only while a call of the host into it (the
// factory, notify, the destructor) is in progress, and only from the thread that made
// that call. Never from a thread of its own, never after its destructor returned, never
// from the library's static constructors or destructors (they run when the host loads
// and unloads the library with dlopen and dlclose).
//
// Each call returns promptly: a host may give every call into the component a time
// budget (orva-validate's is 1 s) and treat a call over it as a fault.
//
// Instances: the factory may be called again while earlier components live; each
// component talks only to the host pointer it was made with, gets its events
// interleaved with the others', and ends with its own "AS". A component made with a
// null host still gets every event and must take it without sending. A component takes
// any sequence of the events below, in any order. What a component allocates is freed
// by its destructor at the latest: making and destroying components does not grow the
// heap.
//
// Memory the host hands in (records, their texts, the message texts, query replies) is
// the host's: read-only, valid only during the call that hands it in, and never read
// before its start or past its NUL. Memory the component hands out (command texts,
// parent replies) is the component's: NUL-terminated inside its allocation.
//
// The identification text: a component library carries, in its file, one
// NUL-terminated text of the form
//   ORVA_SIG,name=<name>,type=LIB,version=<a.b.c.d>,date=<dd/mm/yyyy>,author=<author>
// that a host reads without loading the library; it begins "ORVA_SIG,".
#pragma once

#include <cstddef>
#include <cstdint>

// Both the component object and the host's callback object present this interface. The
// host calls a component by virtual slot position, so the order of the two operations
// is part of the interface: slot 0 the destructor, slot 1 notify.
class orva_client_callback {
public:
    // Destroys the object. A host destroys a component with `delete` through this
    // pointer; the memory goes back through the global deallocation operator.
    virtual ~orva_client_callback() = default;

    // Component side: `type` is one of orva_message (1 to 7); anything else is ignored
    //   and answered with 0. See orva_message for what `data` is and what comes back.
    // Host side: `type` is orva_command (0) or orva_release (5); see those.
    virtual intptr_t notify(intptr_t data, int32_t type) = 0;
};

// Message types. Host to component: 1 to 7. Component to host: 0 and 5.
enum orva_message : int32_t {
    // Component to host. `data` is a NUL-terminated command or query text, never null,
    // valid only during the call: the host copies what it keeps. The text follows the
    // host's command grammar: two upper-case letters, then fields each after exactly one
    // space, a field being a signed 32-bit decimal number or a text in single quotes
    // ("RR 101 1 2", "CE '1' 'Btn'"); a text the grammar refuses (a missing field, a
    // lower-case name, a period of 0) is a fault, and is not carried out. The last
    // command a component sends is "AS", from its destructor; nothing follows it. For
    // "PI", "PS" and "PR" the host answers non-zero for success and 0 for failure. For
    // "SD", "XI" and "TG" it answers a pointer to a NUL-terminated reply text that the
    // host owns, or 0 for no reply; the component hands every non-null reply back with
    // orva_release exactly once, before its query returns. Other answers are ignored and
    // never handed back.
    orva_command = 0,
    // Host to component: `data` points to an orva_revertive_record.
    orva_revertive = 1,
    // Host to component: `data` points to an orva_button_record.
    orva_button = 2,
    // Host to component: `data` points to the NUL-terminated parent message text, or is
    // 0. The answer is 0 for no reply, or a NUL-terminated reply buffer that the
    // component allocated, its NUL inside the allocation; the host reads it and hands it
    // back with orva_release. The host never frees it itself: whatever allocator the
    // component took it from (new[], malloc, a pool of its own), the component frees it
    // with the matching one when it is handed back.
    orva_parent = 3,
    // Host to component: `data` is the number of the timer that expired.
    orva_timer = 4,
    // Both directions: give back a text the other side allocated. Component to host: a
    // query reply. Host to component: a reply buffer from orva_parent; 0 is ignored.
    orva_release = 5,
    // Host to component: no meaning in this system; passed on uninterpreted.
    orva_message6 = 6,
    orva_message7 = 7,
};

// A device revertive (orva_revertive). The host owns it; it is valid only during the
// notify call that delivers it. The slot's text follows the fixed fields inline, NUL
// terminated, at byte offset orva_revertive_text_offset: a host allocates
// orva_revertive_text_offset + length + 1 bytes and places the record at their start.
struct orva_revertive_record {
    int32_t device;    // device number
    int32_t reserved;  // not read
    int32_t index;     // slot index on that device
    int32_t state;     // integer state of the slot (GPI revertives carry the point state)
};
inline constexpr std::size_t orva_revertive_text_offset = 16;

// The text stored inline after a revertive record's fixed fields.
inline const char* orva_revertive_text(const orva_revertive_record* record) {
    return reinterpret_cast<const char*>(record) + orva_revertive_text_offset;
}

// The layout of a parsed key.part.part=value text: the component's own parsed parent
// messages (keyValueMessage derives from it) and the payload of a button record. Every
// pointer the text does not fill points to a shared empty text, never null; `buffer`
// owns the characters the other pointers point into (null when there are none). A host
// filling a button payload sets at least `key` and `value`, the only fields read.
inline constexpr int orva_max_parts = 32;
struct orva_key_value_layout {
    const char* key;
    const char* parts[orva_max_parts];
    const char* value;
    int32_t partCount;  // 0 to 32
    bool hasValue;      // the text held an "="
    char* buffer;
};

// A button press (orva_button). The host owns the record and everything it points to;
// all of it is valid only during the notify call that delivers it. The component reads
// a null text or payload pointer as the empty text.
struct orva_button_record {
    int32_t reserved0;                     // not read
    int32_t reserved1;                     // not read
    const char* panelId;                   // the panel's number in decimal, e.g. "20"
    const char* controlId;                 // e.g. "Page_1"
    const orva_key_value_layout* payload;  // only key and value are read
};

// The one function a component library exports, undecorated. `host` is the host's
// callback object (may be null: the component then sends nothing); the component keeps
// the pointer and never deletes it. `path` is the panel folder put before panel file
// names (may be null or empty). The component's start-up commands reach the host's
// notify before this returns. The result is owned by the host, which destroys it with
// `delete`; null means the component could not be created.
extern "C" {
using orva_factory_function = orva_client_callback* (*)(orva_client_callback* host, const char* path);
}
inline constexpr const char* orva_factory_symbol = "load_orva_client_script";

#if UINTPTR_MAX == 0xFFFFFFFFu
// The 32-bit host's layout, to the byte.
static_assert(sizeof(orva_revertive_record) == 16);
static_assert(offsetof(orva_revertive_record, device) == 0);
static_assert(offsetof(orva_revertive_record, index) == 8);
static_assert(offsetof(orva_revertive_record, state) == 12);
static_assert(offsetof(orva_button_record, panelId) == 8);
static_assert(offsetof(orva_button_record, controlId) == 12);
static_assert(offsetof(orva_button_record, payload) == 16);
static_assert(sizeof(orva_button_record) == 20);
static_assert(offsetof(orva_key_value_layout, key) == 0);
static_assert(offsetof(orva_key_value_layout, parts) == 4);
static_assert(offsetof(orva_key_value_layout, value) == 132);
static_assert(offsetof(orva_key_value_layout, partCount) == 136);
static_assert(offsetof(orva_key_value_layout, hasValue) == 140);
static_assert(offsetof(orva_key_value_layout, buffer) == 144);
static_assert(sizeof(orva_key_value_layout) == 148);
static_assert(sizeof(intptr_t) == 4);
#endif
