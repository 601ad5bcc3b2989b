// orva-host: loads a panel component, runs it against the simulated studio and prints
// every byte that crosses the boundary. See `orva-host --help`.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "host/host_session.h"
#include "host/operator_input.h"
#include "host/script_interpreter.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"

namespace {

// Set by SIGINT or SIGTERM, so that the console ends like "quit": the component is
// destroyed and the debug-output file deleted.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the signal ends the console's wait
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orva::host;
    CLI::App app{"orva-host: runs a panel component against a simulated Studio C"};
    SessionOptions options;
    options.componentPath = ORVA_DEFAULT_COMPONENT;
    options.devices = addSimulatedDevices;
    std::optional<int> workstation;
    std::string script;
    bool quiet = false;
    app.add_option("--component", options.componentPath, "component library to load")->capture_default_str();
    app.add_option("--panels", options.panelFolder, "panel folder, passed to the component as its path")
        ->capture_default_str();
    app.add_option("--config", options.configFolder, "configuration folder (sets ORVA_CONFIG_DIR)")
        ->capture_default_str();
    app.add_option("--workstation", workstation, "workstation number (sets CC_WORKSTATION)");
    app.add_option("--script", script, "run the commands of this file (\"-\" for standard input)");
    app.add_flag("--virtual-time", options.virtualTime, "jump the clock to the next due event instead of waiting");
    app.add_flag("--quiet", quiet, "print only diagnostics, debug output and what show and devices ask for");
    CLI11_PARSE(app, argc, argv);
    options.workstation = workstation;

    std::ifstream scriptFile;
    if (!script.empty() && script != "-") {
        scriptFile.open(script);
        if (!scriptFile) {
            std::cerr << "orva-host: cannot read script '" << script << "'\n";
            return 2;
        }
    }

    TextTrace trace(std::cout, quiet);
    HostSession session(options, {&trace});
    if (Failure failure = session.start()) {
        std::cerr << "orva-host: " << *failure << '\n';
        return 2;
    }
    int failures = 0;
    if (scriptFile.is_open()) {
        failures = runScript(scriptFile, session, trace);
    } else if (script.empty() && isatty(STDIN_FILENO)) {
        trace.show(ScriptInterpreter::help());
        stopOnSignals();
        failures = runConsole(STDIN_FILENO, session, trace, stopRequested);
    } else {
        failures = runScript(std::cin, session, trace);
    }
    if (session.alive()) {
        session.destroy();
    }
    return failures == 0 ? 0 : 1;
}
