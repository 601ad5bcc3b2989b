// CommandExecutor: carries out a component's typed command (host_command.h) on the
// studio's devices, the panels and the timers, and says what to answer:
// - PI, PS, PR: 1 when done, 0 when refused;
// - SD, XI, TG: a reply handed out through the ReplyLedger (the text that asked is the
//   query it is filed under), or 0 for no reply;
// - everything else: 0.
// A command the devices or the panels refuse gives a Failure naming what is at fault.
// Device commands reach devices only through their interfaces (devices.h), found in
// the Studio by number and kind; a poll's answers come back through DeviceEvents like
// every other revertive. Panel changes are published as observations.
//
// Every service must outlive the executor. Host thread only; it never calls into the
// component.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/event_loop.h"
#include "host/failure.h"
#include "host/host_command.h"
#include "host/panel_set.h"
#include "host/publisher.h"
#include "host/studio.h"
#include "interface/reply_ledger.h"

namespace orva::host {

struct ExecutorServices {
    Studio& studio;
    PanelSet& panels;
    EventLoop& timers;
    orva::interface::ReplyLedger& replies;
    Publisher& publisher;
};

class CommandExecutor {
public:
    struct Outcome {
        intptr_t answer = 0;
        bool query = false;
        std::optional<std::string> reply;  // queries: the reply handed out
        Failure failure;
        bool teardown = false;  // "AS": nothing more is accepted
    };

    explicit CommandExecutor(ExecutorServices services) : services_(services) {}

    Outcome execute(const HostCommand& command, std::string_view text);

private:
    template <DeviceKind Kind>
    Outcome operator()(const Register<Kind>& command);
    template <DeviceKind Kind>
    Outcome operator()(const Poll<Kind>& command);
    template <DeviceKind Kind>
    Outcome operator()(const Unregister<Kind>& command);
    Outcome operator()(const InfoWrite& command);
    Outcome operator()(const GpiSet& command);
    Outcome operator()(const Timer& command);
    Outcome operator()(const ControlEnable& command);
    Outcome operator()(const ControlDisable& command);
    Outcome operator()(const TextPut& command);
    Outcome operator()(const PanelInit& command);
    Outcome operator()(const PanelShow& command);
    Outcome operator()(const PanelRemove& command);
    Outcome operator()(const Teardown& command);
    Outcome operator()(const DeviceQuery& command);
    Outcome operator()(const ControlQuery& command);
    Outcome operator()(const PropertyQuery& command);

    // A query's outcome: the reply handed out, or the failure; none when neither.
    Outcome reply(Failure failure, const std::string& reply);
    Outcome panelChange(Failure failure, PanelChanged::What what, std::string_view panel);
    Outcome enable(std::string_view panel, std::string_view control, bool enabled);

    ExecutorServices services_;
    std::string_view text_;  // the command being carried out
};

}  // namespace orva::host
