// orva-host: loads a panel component, runs it against the simulated studio and prints
// every byte that crosses the boundary. See `orva-host --help`.
//
// Exit status: 0 when every line ran; 1 when a script line failed or the output could
// not be written; 2 for a bad command line or a failed start; 128 + the signal when
// SIGINT, SIGTERM or SIGHUP stopped it (after the component was torn down). The
// console's own typos do not count: each was answered at once.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "host/configuration_check.h"
#include "host/console.h"
#include "host/ember/ember_devices.h"
#include "host/ember/ember_provider.h"
#include "host/host_session.h"
#include "host/interruption.h"
#include "host/operator_input.h"
#include "host/program_files.h"
#include "host/script_interpreter.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"
#include "web/browser_console.h"

namespace {

// --ember [ADDR:]PORT: the provider, announced; an address other than loopback with a
// warning, since any machine that reaches it can then change the studio.
std::variant<std::unique_ptr<orva::host::emberplus::EmberProvider>, std::string> startEmberProvider(
    orva::host::HostSession& session, orva::host::emberplus::NetworkPoller& network, const std::string& where,
    const orva::host::emberplus::Log& log) {
    using namespace orva::host;
    auto endpoint = emberplus::parseEndpoint(where);
    if (auto* error = std::get_if<std::string>(&endpoint)) {
        return "--ember: " + *error;
    }
    const emberplus::Endpoint& at = std::get<emberplus::Endpoint>(endpoint);
    if (!at.address.starts_with("127.")) {
        std::cerr << "orva-host: warning: the Ember+ provider listens on " << emberplus::endpointText(at)
                  << ", not on loopback: every machine that reaches it can change the studio\n";
    }
    return emberplus::EmberProvider::start(session, network, readStudioConfig().config.devices, at, log);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orva::host;
    const ProgramFiles files = findProgramFiles();
    CLI::App app{"orva-host: runs a panel component against a simulated Studio C"};
    SessionOptions options;
    options.componentPath = files.component;
    options.panelFolder = files.panels;
    options.configFolder = files.config;
    options.devices = addSimulatedDevices;
    std::optional<int> workstation;
    std::string script;
    bool quiet = false;
    std::string web;
    std::string emberAt;
    app.add_option("--component", options.componentPath, "component library to load")
        ->capture_default_str();
    app.add_option("--panels", options.panelFolder, "panel folder, passed to the component as its path")
        ->capture_default_str();
    app.add_option("--config", options.configFolder, "configuration folder (sets ORVA_CONFIG_DIR)")
        ->capture_default_str();
    app.add_option("--workstation", workstation, "workstation number (sets CC_WORKSTATION)")
        ->check(CLI::Range(0, maxWorkstation));
    app.add_option("--script", script, "run the commands of this file (\"-\" for standard input)");
    app.add_flag("--virtual-time", options.virtualTime, "jump the clock to the next due event instead of waiting");
    app.add_flag("--quiet", quiet, "print only diagnostics, debug output and what show and devices ask for");
    app.add_option("--web", web,
                   "also serve the browser console at [ADDR:]PORT (ADDR 127.0.0.1 unless given; port 0 lets the "
                   "system choose); it runs until quit, Ctrl-C or SIGTERM");
    app.add_option("--ember", emberAt,
                   "also provide the studio to Ember+ consumers at [ADDR:]PORT (ADDR 127.0.0.1 unless given; port 0 "
                   "lets the system choose); it runs until quit, Ctrl-C or SIGTERM");
    app.footer("Relative paths are taken from the current folder. Exit status: 0, 1 when a script line "
               "failed,\n2 for a bad command line or a failed start, 128 + N after signal N.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help
    } catch (const CLI::ParseError& error) {
        app.exit(error);  // prints the reason and how to get help
        return 2;
    }
    options.workstation = workstation;

    std::ifstream scriptFile;
    if (!script.empty() && script != "-") {
        std::error_code notAFolder;
        if (std::filesystem::is_directory(script, notAFolder)) {
            std::cerr << "orva-host: cannot read script '" << script << "': it is a folder\n";
            return 2;
        }
        scriptFile.open(script);
        if (!scriptFile) {
            std::cerr << "orva-host: cannot read script '" << script << "'\n";
            return 2;
        }
    }

    // From here on every way out tears the component down.
    Interruption interruption;
    const StopSignals signals(interruption);
    // At a terminal each line is shown at once; otherwise lines are put out before every
    // call into the component and before anything waits (text_trace.h).
    TextTrace trace(std::cout, quiet,
                    isatty(STDOUT_FILENO) ? TextTrace::Flushing::EachLine : TextTrace::Flushing::WhenAsked);
    // Ember+ devices and the provider are served on the operator's loop.
    emberplus::NetworkPoller network;
    const emberplus::Log log = [&trace](const std::string& line) { trace.show(line + "\n"); };
    options.devices = emberplus::emberOrSimulatedDevices(network, log);
    HostSession session(options, {&trace});
    network.settle(&session);
    std::unique_ptr<emberplus::EmberProvider> provider;
    if (!emberAt.empty()) {
        auto started = startEmberProvider(session, network, emberAt, log);
        if (auto* failure = std::get_if<std::string>(&started)) {
            std::cerr << "orva-host: " << *failure << '\n';
            return 2;
        }
        provider = std::move(std::get<std::unique_ptr<emberplus::EmberProvider>>(started));
    }
    std::unique_ptr<orva::web::BrowserConsole> browser;
    if (!web.empty()) {
        auto started = orva::web::BrowserConsole::start(session, web, std::cout, std::cerr);
        if (auto* failure = std::get_if<std::string>(&started)) {
            std::cerr << "orva-host: " << *failure << '\n';
            return 2;
        }
        browser = std::move(std::get<std::unique_ptr<orva::web::BrowserConsole>>(started));
    }
    if (Failure failure = session.start()) {
        std::cerr << "orva-host: " << *failure << '\n';
        return 2;
    }
    // What shares the operator's loop: the Ember+ network, the browser console.
    LoopCompanions served;
    if (!network.empty()) {
        served.add(network);
    }
    if (browser != nullptr) {
        served.add(*browser);
    }
    int failures = 0;
    const bool console = script.empty() && isatty(STDIN_FILENO);
    if (console) {
        trace.show(ScriptInterpreter::help());
        runConsole(session, trace, interruption, defaultHistoryFile(), served.empty() ? nullptr : &served);
    } else if (!served.empty()) {
        // With Ember+ or the browser console the lines are read as they come, and the
        // companions served meanwhile and after they end.
        const int input = scriptFile.is_open() ? open(script.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
        failures = serveScript(input, session, trace, interruption, served);
        if (input != STDIN_FILENO && input >= 0) {
            close(input);
        }
    } else if (scriptFile.is_open()) {
        failures = runScript(scriptFile, session, trace, &interruption);
    } else {
        failures = runScript(std::cin, session, trace, &interruption);
    }
    if (session.alive()) {
        session.destroy();
    }
    if (const int signal = interruption.signal(); signal != 0) {
        return stoppedBySignalStatus(signal);
    }
    // A trace that could not be written (a full disk, /dev/full) is a failed run.
    trace.flushPending();
    if (!std::cout.flush() || trace.outputFailed()) {
        std::cerr << "orva-host: cannot write the standard output\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
