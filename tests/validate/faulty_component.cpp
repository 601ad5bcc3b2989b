// A small component on the binary interface alone, built once per fault (ORVA_FAULT
// names it) so that each build breaks exactly one promise, and once with none. The
// validator's tests show that each build fails its own check and no other.
//
// Without a fault: start-up prepares panel 1, asks for one device ("SD"), registers
// for its slots 1 and 2, enables one button and starts timer 1; every parent message
// gets the reply "pong" in a buffer from new[] that type 5 frees; destruction sends
// "AS" last. The faults:
//   keeps_reply             never hands the start-up query's reply back
//   hands_back_twice        hands it back twice
//   reads_after_hand_back   reads it after handing it back, and sends what it read
//   crashes_on_null_record  reads a button's control id without a null check
//   sends_after_delete      the next factory call sends to the previous host
//   leaks_per_event         leaks a block on every event
//   second_export           exports a second symbol (its version script, second_export.map)
//   hangs_on_message        never returns from message type 6
//   crashes_on_third_timer  crashes at the third timer expiry of one component
#include <unistd.h>

#include <cstring>
#include <string>

#include "interface/orva_interface.h"

namespace {

enum class Fault {
    none,
    keeps_reply,
    hands_back_twice,
    reads_after_hand_back,
    crashes_on_null_record,
    sends_after_delete,
    leaks_per_event,
    second_export,
    hangs_on_message,
    crashes_on_third_timer,
};
constexpr Fault fault = Fault::ORVA_FAULT;

[[gnu::used, gnu::retain]] const char identification[] =
    "ORVA_SIG,name=faulty_component,type=LIB,version=1.0.0.0,date=01/01/2024,author=Studio C panel project";

// The host of the component destroyed last (sends_after_delete).
[[maybe_unused]] orva_client_callback* previousHost = nullptr;
// The block leaked last; every earlier one is lost (leaks_per_event).
[[maybe_unused]] int* volatile lastLeak = nullptr;

class FaultyComponent final : public orva_client_callback {
public:
    explicit FaultyComponent(orva_client_callback* host) : host_(host) {
        if constexpr (fault == Fault::sends_after_delete) {
            if (previousHost != nullptr) {
                previousHost->notify(reinterpret_cast<intptr_t>("RU 101"), orva_command);
            }
        }
        send("PI '1' 'Faulty.orva_ui'");
        const intptr_t reply = send("SD 'Faulty Device'");
        if (reply != 0) {
            takeReply(reply);
        }
        send("RR 101 1 2");
        send("CE '1' 'Btn'");
        send("ET 1 100");
    }

    ~FaultyComponent() override {
        send("AS");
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
        switch (type) {
            case orva_button:
                if constexpr (fault == Fault::crashes_on_null_record) {
                    if (data != 0) {
                        const auto* record = reinterpret_cast<const orva_button_record*>(data);
                        if (std::strlen(record->controlId) == 3) {
                            send("CD '1' 'Btn'");
                        }
                    }
                }
                return 0;
            case orva_parent: {
                char* reply = new char[5];
                std::memcpy(reply, "pong", 5);
                return reinterpret_cast<intptr_t>(reply);
            }
            case orva_timer:
                if constexpr (fault == Fault::crashes_on_third_timer) {
                    if (++timers_ == 3) {
                        volatile int* nowhere = nullptr;
                        *nowhere = 1;
                    }
                }
                return 0;
            case orva_release:
                delete[] reinterpret_cast<char*>(data);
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
    intptr_t send(const char* text) {
        return host_ == nullptr ? 0 : host_->notify(reinterpret_cast<intptr_t>(text), orva_command);
    }
    void handBack(intptr_t reply) { host_->notify(reply, orva_release); }

    void takeReply(intptr_t reply) {
        device_ = reinterpret_cast<const char*>(reply);
        if constexpr (fault == Fault::keeps_reply) {
            return;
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
    std::string device_;
    int timers_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char* /*path*/) {
    return new FaultyComponent(host);
}

// Exported only where the version script says so (second_export.map).
extern "C" __attribute__((visibility("default"))) int orva_second_symbol() {
    return 1;
}
