// A component library that breaks the host's rules on purpose, so that the tests can
// see the host report each breach. Built only for the tests, on nothing but the binary
// interface and the debug output, as any component may be.
//
// Start-up writes two debug texts (the second without a line feed), sends an unknown
// command, a panel command for a panel never prepared, and a query whose reply it keeps.
// Parent messages:
//   "twice"    hands one reply back twice;
//   "foreign"  hands back a pointer the host never gave out, then a null one;
//   "huge"     sends a command of 100000 characters;
//   "garbage"  sends a message of type 9;
//   "throw"    throws out of notify;
//   "chatter"  writes debug texts between timer commands: "rude: chatter N" before
//              "ET 9 N00", for N 1 to 3, and "rude: chatter done" before "ET 9";
//   "crash"    writes "rude: crashing" to the debug output and raises SIGSEGV.
// Its destructor sends "AS" and then one more command. The factory gives null when its
// path ends in "null" (a panel folder of that name).
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hostlib/orva_debug_output.h"
#include "interface/orva_interface.h"

namespace {

class RudeComponent final : public orva_client_callback {
public:
    explicit RudeComponent(orva_client_callback* host) : host_(host) {
        OutputDebugStringA("rude: starting\n");
        OutputDebugStringA("rude: no line feed");
        send("XX 1 2");
        send("CE '7' 'Nowhere'");
        send("SD 'StC TX State'");  // the reply is never handed back
    }

    ~RudeComponent() override {
        send("AS");
        send("RU 201");
    }

    intptr_t notify(intptr_t data, int32_t type) override {
        if (type != orva_parent || data == 0) {
            return 0;
        }
        const char* message = reinterpret_cast<const char*>(data);
        if (std::strcmp(message, "twice") == 0) {
            const intptr_t reply = send("SD 'StC Studio Out'");
            host_->notify(reply, orva_release);
            host_->notify(reply, orva_release);
        } else if (std::strcmp(message, "foreign") == 0) {
            host_->notify(reinterpret_cast<intptr_t>(&foreign_), orva_release);
            host_->notify(0, orva_release);
        } else if (std::strcmp(message, "huge") == 0) {
            const std::string huge = "IW 102 '" + std::string(100000 - 13, 'x') + "' 7 1";
            send(huge.c_str());
        } else if (std::strcmp(message, "garbage") == 0) {
            host_->notify(reinterpret_cast<intptr_t>(&foreign_), 9);
        } else if (std::strcmp(message, "throw") == 0) {
            throw std::runtime_error("rude: thrown out of notify");
        } else if (std::strcmp(message, "chatter") == 0) {
            for (const char* n : {"1", "2", "3"}) {
                OutputDebugStringA(("rude: chatter " + std::string(n) + "\n").c_str());
                send(("ET 9 " + std::string(n) + "00").c_str());
            }
            OutputDebugStringA("rude: chatter done\n");
            send("ET 9");
        } else if (std::strcmp(message, "crash") == 0) {
            OutputDebugStringA("rude: crashing\n");
            std::raise(SIGSEGV);
        }
        return 0;
    }

private:
    intptr_t send(const char* text) { return host_->notify(reinterpret_cast<intptr_t>(text), orva_command); }

    orva_client_callback* host_;
    char foreign_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char* path) {
    if (host == nullptr || (path != nullptr && std::string_view(path).ends_with("null"))) {
        return nullptr;
    }
    return new RudeComponent(host);
}
