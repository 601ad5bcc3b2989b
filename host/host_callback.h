// HostCallback: the host's callback object, the one a component receives from the
// factory and calls with every command and query (message type 0) and with every reply
// it hands back (message type 5).
//
// notify() logs each text (a query with the reply it gets), carries the command out on
// the simulated studio and the panels, and answers: 1 or 0 for "PI", "PS" and "PR";
// for "SD", "XI" and "TG" a reply handed out through the ReplyLedger, or 0 for none;
// 0 for everything else. It never calls into the component: revertives that a command
// causes go to the queueRevertive function, which must deliver them later (after the
// current call into the component has returned). A malformed text, a command the
// studio or the panels refuse, any text after "AS", a bad hand-back and any other
// message type become a host diagnostic that names the text; the host goes on.
//
// Every service it is given must outlive it. Host thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "interface/orva_interface.h"
#include "host/command_parser.h"
#include "host/event_loop.h"
#include "host/panel_model.h"
#include "interface/reply_ledger.h"
#include "host/studio_sim.h"
#include "host/traffic_log.h"

struct HostServices {
    TrafficLog& log;
    EventLoop& loop;
    StudioSim& studio;
    PanelSet& panels;
    orva::interface::ReplyLedger& replies;
    std::function<void(const Revertive&)> queueRevertive;
    // Called first on every message from the component, so that what the component
    // wrote to its debug output before it is printed before it; may be empty.
    std::function<void()> beforeMessage;
};

class HostCallback final : public orva_client_callback {
public:
    explicit HostCallback(HostServices services) : services_(std::move(services)) {}

    intptr_t notify(intptr_t data, int32_t type) override;

    // "AS" has arrived: the component accepts nothing more and sends nothing more.
    bool tornDown() const { return tornDown_; }

private:
    struct Outcome {
        intptr_t answer = 0;
        bool isQuery = false;
        std::string reply;  // queries: the reply handed out, when answer is not 0
        Failure failure;
    };

    intptr_t receive(const std::string& text);
    Outcome execute(const HostCommand& command, const std::string& text);
    Outcome executeQuery(const HostCommand& command, const std::string& text);
    Failure executeDevice(const HostCommand& command);
    static Outcome panelOutcome(Failure failure);

    HostServices services_;
    bool tornDown_ = false;
};
