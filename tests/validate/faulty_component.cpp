// A small component on the binary interface alone, built once per fault (ORVA_FAULT
// names it) so that each build breaks exactly one promise, once with none, and once per
// sound way of keeping the contract that a validator must accept. The validator's tests
// show that each faulty build fails its own check and no other, and that each sound one
// passes.
//
// Without a fault: start-up prepares panel 1, asks for one device ("SD"), registers
// for its slots 1 and 2, enables one button and starts timer 1; every parent message
// gets the reply "pong" in a buffer from new[] that type 5 frees; destruction sends
// "AS" last. The faults:
//   keeps_reply               never hands the start-up query's reply back
//   hands_back_twice          hands it back twice
//   reads_after_hand_back     reads it after handing it back, and sends what it read
//   cuts_reply_in_place       cuts the reply at its space in place (as strtok would)
//   crashes_on_null_record    reads a button's control id without a null check
//   sends_after_delete        the next factory call sends to the previous host
//   leaks_per_event           leaks a block on every event
//   leaks_malloc_per_event    leaks a malloc block on every event
//   leaks_per_valued_button   leaks a block on every button that carries a value
//   second_export             exports a second symbol (its version script, second_export.map)
//   hangs_on_message          never returns from message type 6
//   crashes_on_third_timer    crashes at the third timer expiry of one component
//   exits_on_first_timer      calls exit(0) at the first timer expiry
//   blocks_on_first_revertive sleeps 3 s in the process's first revertive
//   throws_on_parent          lets an exception out of a parent message
//   sends_unparseable         sends "RR 101 1" at start-up (a field short)
//   sends_null_command        sends a null command pointer at start-up
//   sends_unterminated        sends a command from a heap block without its NUL
//   calls_from_thread         sends a command from a thread of its own on a timer
//   keeps_static_host         keeps the host of the component made last, for all of them
//   as_from_first_only        only the process's first component sends "AS"
//   crashes_with_null_host    calls its host on a button without a null check
//   calls_at_unload           a static destructor sends to the host of the last component
//   overruns_parent_reply     writes the parent reply's NUL one byte past its buffer
//   parent_reply_without_nul  gives a parent reply without its NUL
//   reads_past_revertive_text reads 8 bytes past a revertive's text
//   keeps_record_pointer      keeps the last revertive record and sends its text on a timer
//   writes_before_revertive   writes the byte before a revertive record
//   overruns_own_block        writes one byte past a heap block of its own on a button
// The sound builds:
//   malloc_replies            parent replies from malloc, freed with free
//   commands_in_callbacks     sends commands and queries from inside every event
//   slow_factory              the factory takes 200 ms
//   every_command             start-up sends every command kind (every_command.h)
//   only_teardown             sends nothing but "AS", and answers no parent message
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "interface/orva_interface.h"
#include "tests/validate/every_command.h"

namespace {

enum class Fault {
    none,
    keeps_reply,
    hands_back_twice,
    reads_after_hand_back,
    cuts_reply_in_place,
    crashes_on_null_record,
    sends_after_delete,
    leaks_per_event,
    leaks_malloc_per_event,
    leaks_per_valued_button,
    second_export,
    hangs_on_message,
    crashes_on_third_timer,
    exits_on_first_timer,
    blocks_on_first_revertive,
    throws_on_parent,
    sends_unparseable,
    sends_null_command,
    sends_unterminated,
    calls_from_thread,
    keeps_static_host,
    as_from_first_only,
    crashes_with_null_host,
    calls_at_unload,
    overruns_parent_reply,
    parent_reply_without_nul,
    reads_past_revertive_text,
    keeps_record_pointer,
    writes_before_revertive,
    overruns_own_block,
    malloc_replies,
    commands_in_callbacks,
    slow_factory,
    every_command,
    only_teardown,
};
constexpr Fault fault = Fault::ORVA_FAULT;

[[gnu::used, gnu::retain]] const char identification[] =
    "ORVA_SIG,name=faulty_component,type=LIB,version=1.0.0.0,date=01/01/2024,author=Studio C panel project";

// The host of the component destroyed last (sends_after_delete).
[[maybe_unused]] orva_client_callback* previousHost = nullptr;
// The host of the component made last (keeps_static_host, calls_at_unload).
[[maybe_unused]] orva_client_callback* lastHost = nullptr;
// Components made in this process (as_from_first_only).
[[maybe_unused]] int made = 0;
// The block leaked last; every earlier one is lost (the leaks_ faults).
[[maybe_unused]] void* volatile lastLeak = nullptr;
// The revertive record kept past its call (keeps_record_pointer).
[[maybe_unused]] const orva_revertive_record* keptRecord = nullptr;

// Sends "AS" to the last host when the library is unloaded (calls_at_unload).
struct UnloadCall {
    ~UnloadCall() {
        if constexpr (fault == Fault::calls_at_unload) {
            if (lastHost != nullptr) {
                lastHost->notify(reinterpret_cast<intptr_t>("AS"), orva_command);
            }
        }
    }
} unloadCall;

class FaultyComponent final : public orva_client_callback {
public:
    explicit FaultyComponent(orva_client_callback* host) : host_(host), number_(++made) {
        if constexpr (fault == Fault::sends_after_delete) {
            if (previousHost != nullptr) {
                previousHost->notify(reinterpret_cast<intptr_t>("RU 101"), orva_command);
            }
        }
        if (host != nullptr) {
            lastHost = host;
        }
        if constexpr (fault == Fault::slow_factory) {
            ::usleep(200 * 1000);
        }
        if constexpr (fault == Fault::only_teardown) {
            return;
        }
        if constexpr (fault == Fault::every_command) {
            for (const char* text : everyCommand) {
                const intptr_t answer = send(text);
                const std::string letters(text, 2);
                if (answer != 0 && (letters == "SD" || letters == "XI" || letters == "TG")) {
                    handBack(answer);
                }
            }
            return;
        }
        send("PI '1' 'Faulty.orva_ui'");
        const intptr_t reply = send("SD 'Faulty Device'");
        if (reply != 0) {
            takeReply(reply);
        }
        if constexpr (fault == Fault::sends_unparseable) {
            send("RR 101 1");
        } else if constexpr (fault == Fault::sends_null_command) {
            send(nullptr);
        } else if constexpr (fault == Fault::sends_unterminated) {
            const char text[] = "CE '1' 'Btn'";
            char* unterminated = new char[sizeof text - 1];
            std::memcpy(unterminated, text, sizeof text - 1);
            send(unterminated);
            delete[] unterminated;
        }
        send("RR 101 1 2");
        send("CE '1' 'Btn'");
        send("ET 1 100");
    }

    ~FaultyComponent() override {
        if (fault != Fault::as_from_first_only || number_ == 1) {
            send("AS");
        }
        if constexpr (fault == Fault::sends_after_delete) {
            previousHost = host_;
        }
    }

    intptr_t notify(intptr_t data, int32_t type) override {
        if constexpr (fault == Fault::leaks_per_event) {
            if (type >= orva_revertive && type <= orva_timer) {
                lastLeak = new int[4];
            }
        }
        if constexpr (fault == Fault::leaks_malloc_per_event) {
            if (type >= orva_revertive && type <= orva_timer) {
                lastLeak = std::malloc(16);
            }
        }
        if constexpr (fault == Fault::commands_in_callbacks) {
            if (type >= orva_revertive && type <= orva_timer) {
                send("CE '1' 'Btn'");
                if (const intptr_t reply = send("TG '1' 'Btn' 'text'")) {
                    handBack(reply);
                }
            }
        }
        switch (type) {
        case orva_revertive:
            return revertive(reinterpret_cast<const orva_revertive_record*>(data));
        case orva_button:
            return button(reinterpret_cast<const orva_button_record*>(data));
        case orva_parent:
            return parent();
        case orva_timer:
            return timer();
        case orva_release:
            if constexpr (fault == Fault::malloc_replies) {
                std::free(reinterpret_cast<char*>(data));
            } else {
                delete[] reinterpret_cast<char*>(data);
            }
            return 0;
        case orva_message6:
            if constexpr (fault == Fault::hangs_on_message) {
                for (;;) {
                    ::sleep(1);
                }
            }
            return 0;
        default:
            return 0;
        }
    }

private:
    intptr_t revertive(const orva_revertive_record* record) {
        if (record == nullptr) {
            return 0;
        }
        if constexpr (fault == Fault::blocks_on_first_revertive) {
            static bool first = true;
            if (first) {
                first = false;
                ::sleep(3);
            }
        }
        if constexpr (fault == Fault::reads_past_revertive_text) {
            const char* text = orva_revertive_text(record);
            volatile char beyond = text[std::strlen(text) + 8];
            static_cast<void>(beyond);
        }
        if constexpr (fault == Fault::keeps_record_pointer) {
            keptRecord = record;
        }
        if constexpr (fault == Fault::writes_before_revertive) {
            const_cast<char*>(reinterpret_cast<const char*>(record))[-1] = 'x';
        }
        return 0;
    }

    intptr_t button(const orva_button_record* record) {
        if constexpr (fault == Fault::crashes_on_null_record) {
            if (record != nullptr && std::strlen(record->controlId) == 3) {
                send("CD '1' 'Btn'");
            }
        }
        if constexpr (fault == Fault::crashes_with_null_host) {
            host_->notify(reinterpret_cast<intptr_t>("CD '1' 'Btn'"), orva_command);
        }
        if constexpr (fault == Fault::overruns_own_block) {
            char* name = new char[8];
            const volatile std::size_t length = 9;  // one byte too many
            std::memset(name, 'x', length);
            // The block and what was written to it are used: neither is optimised away.
            asm volatile("" : : "r"(name) : "memory");
            delete[] name;
        }
        if constexpr (fault == Fault::leaks_per_valued_button) {
            if (record != nullptr && record->payload != nullptr && record->payload->value != nullptr &&
                *record->payload->value != '\0') {
                lastLeak = new int[4];
            }
        }
        return 0;
    }

    intptr_t parent() {
        if constexpr (fault == Fault::throws_on_parent) {
            throw std::runtime_error("no parent messages here");
        }
        if constexpr (fault == Fault::only_teardown) {
            return 0;
        }
        if constexpr (fault == Fault::malloc_replies) {
            char* reply = static_cast<char*>(std::malloc(5));
            std::memcpy(reply, "pong", 5);
            return reinterpret_cast<intptr_t>(reply);
        }
        constexpr std::size_t size =
            fault == Fault::overruns_parent_reply || fault == Fault::parent_reply_without_nul ? 4 : 5;
        char* reply = new char[size];
        // volatile: the fault is the point, the compiler need not prove it
        const volatile std::size_t copied = fault == Fault::parent_reply_without_nul ? 4 : 5;
        std::memcpy(reply, "pong", copied);
        return reinterpret_cast<intptr_t>(reply);
    }

    intptr_t timer() {
        if constexpr (fault == Fault::crashes_on_third_timer) {
            if (++timers_ == 3) {
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }
        }
        if constexpr (fault == Fault::exits_on_first_timer) {
            std::exit(0);
        }
        if constexpr (fault == Fault::calls_from_thread) {
            std::thread([this] { send("CD '1' 'Btn'"); }).join();
        }
        if constexpr (fault == Fault::keeps_record_pointer) {
            if (keptRecord != nullptr) {
                send(("TP 'text=" + std::string(orva_revertive_text(keptRecord)) + "' '1' 'Btn'").c_str());
            }
        }
        return 0;
    }

    orva_client_callback* host() const { return fault == Fault::keeps_static_host ? lastHost : host_; }
    intptr_t send(const char* text) {
        return host() == nullptr ? 0 : host()->notify(reinterpret_cast<intptr_t>(text), orva_command);
    }
    void handBack(intptr_t reply) { host()->notify(reply, orva_release); }

    void takeReply(intptr_t reply) {
        device_ = reinterpret_cast<const char*>(reply);
        if constexpr (fault == Fault::keeps_reply) {
            return;
        }
        if constexpr (fault == Fault::cuts_reply_in_place) {
            if (char* space = std::strchr(reinterpret_cast<char*>(reply), ' ')) {
                *space = '\0';
            }
        }
        handBack(reply);
        if constexpr (fault == Fault::hands_back_twice) {
            handBack(reply);
        }
        if constexpr (fault == Fault::reads_after_hand_back) {
            const std::string late = "IW 101 '" + std::string(reinterpret_cast<const char*>(reply)) + "' 1 1";
            send(late.c_str());
        }
    }

    orva_client_callback* host_;
    int number_;
    std::string device_;
    int timers_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char* /*path*/) {
    return new FaultyComponent(host);
}

// Exported only where the version script says so (second_export.map).
extern "C" __attribute__((visibility("default"))) int orva_second_symbol() { return 1; }
