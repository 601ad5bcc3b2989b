// HostCallback: the host's callback object, the one a component receives from the
// factory and calls with every command and query (message type 0) and with every reply
// it hands back (message type 5).
//
// notify() parses each text into a typed command, has the CommandExecutor carry it out
// and answers what the executor says, then publishes the text (a query with its reply)
// as a ComponentCommand. It never calls into the component: revertives that a command
// causes reach DeviceEvents, which must deliver them later (after the current call into
// the component has returned). A malformed text, a command the studio or the panels
// refuse, any text after "AS", a bad hand-back and any other message type become a
// Diagnostic that names the text; the host goes on.
//
// Every service it is given must outlive it. Host thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/command_executor.h"
#include "host/publisher.h"
#include "interface/orva_interface.h"
#include "interface/reply_ledger.h"

namespace orva::host {

struct CallbackServices {
    ExecutorServices executor;
    // Called first on every message from the component, so that what the component
    // wrote to its debug output before it is published before it; may be empty.
    std::function<void()> beforeMessage;
};

class HostCallback final : public orva_client_callback {
public:
    explicit HostCallback(CallbackServices services)
        : executor_(services.executor),
          publisher_(services.executor.publisher),
          replies_(services.executor.replies),
          beforeMessage_(std::move(services.beforeMessage)) {}

    intptr_t notify(intptr_t data, int32_t type) override;

    // "AS" has arrived: the component accepts nothing more and sends nothing more.
    bool tornDown() const { return tornDown_; }

private:
    intptr_t receive(std::string_view text);
    void diagnose(const std::string& what, std::string_view text);

    CommandExecutor executor_;
    Publisher& publisher_;
    orva::interface::ReplyLedger& replies_;
    std::function<void()> beforeMessage_;
    bool tornDown_ = false;
};

}  // namespace orva::host
