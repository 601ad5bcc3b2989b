// A component library that fails the way a faulty component can, chosen by the
// environment variable ORVA_MISBEHAVE, so that the tests can see the host name each
// failure and end with the usual status:
//   constructor   a static constructor of the library crashes (SIGSEGV) while it loads
//   factory       the factory crashes (SIGSEGV)
//   call          the parent message "crash" crashes (SIGSEGV)
//   abort         the parent message "abort" aborts (SIGABRT)
//   divide        the parent message "divide" divides by zero (SIGFPE)
//   destroy       the destructor crashes (SIGSEGV)
//   hang          the factory never returns
// Whatever hangs writes "misbehaving: hanging" to standard error first. Unset, it is a
// quiet component that does nothing.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "interface/orva_interface.h"

namespace {

bool misbehaves(std::string_view how) {
    const char* chosen = std::getenv("ORVA_MISBEHAVE");
    return chosen != nullptr && how == chosen;
}

// A write through a pointer the compiler cannot see is null: a real fault.
void crash() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[noreturn]] void hang() {
    constexpr char said[] = "misbehaving: hanging\n";
    [[maybe_unused]] const ssize_t wrote = write(STDERR_FILENO, said, sizeof said - 1);
    for (;;) {
        pause();
    }
}

__attribute__((constructor)) void loaded() {
    if (misbehaves("constructor")) {
        crash();
    }
}

class MisbehavingComponent final : public orva_client_callback {
public:
    explicit MisbehavingComponent(orva_client_callback* host) : host_(host) {}

    ~MisbehavingComponent() override {
        if (misbehaves("destroy")) {
            crash();
        }
        host_->notify(reinterpret_cast<intptr_t>("AS"), orva_command);
    }

    intptr_t notify(intptr_t data, int32_t type) override {
        if (type != orva_parent || data == 0) {
            return 0;
        }
        const char* message = reinterpret_cast<const char*>(data);
        if (std::strcmp(message, "crash") == 0 && misbehaves("call")) {
            crash();
        } else if (std::strcmp(message, "abort") == 0 && misbehaves("abort")) {
            std::abort();
        } else if (std::strcmp(message, "divide") == 0 && misbehaves("divide")) {
            volatile int one = 1;  // both unknown to the compiler: a real division
            volatile int zero = 0;
            return one / zero;
        }
        return 0;
    }

private:
    orva_client_callback* host_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char*) {
    if (misbehaves("factory")) {
        crash();
    }
    if (misbehaves("hang")) {
        hang();
    }
    return new MisbehavingComponent(host);
}
