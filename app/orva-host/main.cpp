// orva-host: loads a panel component, runs it against the simulated studio and prints
// every byte that crosses the boundary. See `orva-host --help`. This file only reads the
// command line and wires the parts: one loop (operator_loop.h) shared by the operator's
// input, the stop signals, the session, the browser console and the Ember+ network.
//
// Exit status: 0 when every line ran; 1 when a script line failed or the output could
// not be written; 2 for a bad command line or a failed start; 128 + the signal when
// SIGINT, SIGTERM or SIGHUP stopped it (after the component was torn down). The
// console's own typos do not count: each was answered at once.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>

#include "app/orva-host/program_files.h"
#include "host/aside_stream.h"
#include "host/command_line.h"
#include "host/configuration_check.h"
#include "host/console.h"
#include "host/ember/ember_devices.h"
#include "host/ember/ember_provider.h"
#include "host/fatal_signal_report.h"
#include "host/host_session.h"
#include "host/interruption.h"
#include "host/operator_input.h"
#include "host/operator_loop.h"
#include "host/output_reader.h"
#include "host/panel_watch.h"
#include "host/replay.h"
#include "host/script_interpreter.h"
#include "host/simulated_devices.h"
#include "host/stop_signals.h"
#include "host/text_trace.h"
#include "hostlib/regular_file.h"
#include "net/listener.h"
#include "web/browser_console.h"

namespace {

// --ember [ADDR:]PORT: the provider, announced; an address other than loopback with a
// warning, since Ember+ has no authentication: any machine that reaches it can then
// change the studio.
std::variant<std::unique_ptr<orva::host::emberplus::EmberProvider>, std::string> startEmberProvider(
    orva::host::HostSession& session, boost::asio::io_context& io, const std::string& where,
    const orva::host::emberplus::Log& log) {
    using namespace orva::host;
    auto endpoint = orva::net::parseEndpoint(where);
    if (auto* error = std::get_if<std::string>(&endpoint)) {
        return "--ember " + *error;
    }
    auto started = emberplus::EmberProvider::start(session, io, session.configuredStudio(),
                                                   std::get<orva::net::Endpoint>(endpoint), log);
    if (const auto* provider = std::get_if<std::unique_ptr<emberplus::EmberProvider>>(&started)) {
        if (const auto warning = orva::net::loopbackWarning(
                "the Ember+ provider", (*provider)->bound(),
                "Ember+ has no authentication, so anyone who can reach it can operate the studio; use it only on a "
                "trusted network")) {
            std::cerr << "orva-host: " << *warning << '\n';
        }
    }
    return started;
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
    bool webKey = false;
    std::string emberAt;
    std::string replay;
    std::string emberProviderAt;
    app.add_option("--component", options.componentPath, "component library to load")->capture_default_str();
    app.add_option("--panels", options.panelFolder, "panel folder, passed to the component as its path")
        ->capture_default_str();
    app.add_option("--config", options.configFolder, "configuration folder (sets ORVA_CONFIG_DIR)")
        ->capture_default_str();
    app.add_option("--workstation", workstation, "workstation number (sets CC_WORKSTATION)")
        ->check(wholeNumberFrom(0, maxWorkstation));
    app.add_option("--script", script, "run the commands of this file (\"-\" for standard input)");
    app.add_flag("--virtual-time", options.virtualTime, "jump the clock to the next due event instead of waiting");
    app.add_flag("--quiet", quiet, "print only diagnostics, debug output and what show and devices ask for");
    app.add_option("--web", web,
                   "also serve the browser console at [ADDR:]PORT (ADDR 127.0.0.1 unless given; port 0 lets the "
                   "system choose); it runs until quit, Ctrl-C or SIGTERM");
    app.add_flag("--web-token", webKey,
                 "ask for the browser console's key (made at start, shown in its URL) also on loopback; off "
                 "loopback it is always asked")
        ->needs("--web");
    app.add_option("--ember", emberAt,
                   "also provide the studio to Ember+ consumers at [ADDR:]PORT (ADDR 127.0.0.1 unless given; port 0 "
                   "lets the system choose); it runs until quit, Ctrl-C or SIGTERM");
    app.add_option("--ember-provider", emberProviderAt,
                   "make every Ember+ device of studio.xml a consumer of the provider at [ADDR:]PORT instead of its "
                   "ember-address and ember-port (ADDR 127.0.0.1 unless given)");
    app.add_option("--replay", replay,
                   "replay this trace into the component, without a studio, and compare what it sends: exit 0 "
                   "identical, 1 differs, 2 unreadable")
        ->excludes("--script")
        ->excludes("--web")
        ->excludes("--ember");
    app.footer(
        "Relative paths are taken from the current folder. Exit status: 0, 1 when a script line "
        "failed\nor an Ember+ device's provider refused a command or never confirmed it, 2 for a bad "
        "command\nline or a failed start, 128 + N after signal N.");
    addVersionFlag(app, "orva-host");
    if (const std::optional<int> status = parseCommandLine(app, argc, argv, "orva-host", std::cout, std::cerr)) {
        return *status;
    }
    options.workstation = workstation;
    std::optional<orva::net::Endpoint> emberProvider;
    if (!emberProviderAt.empty()) {
        auto parsed = orva::net::parseEndpoint(emberProviderAt);
        if (const auto* error = std::get_if<std::string>(&parsed)) {
            std::cerr << "orva-host: --ember-provider " << *error << '\n';
            return 2;
        }
        emberProvider = std::get<orva::net::Endpoint>(parsed);
    }
    if (!replay.empty()) {
        return runReplay({replay, options.componentPath, options.panelFolder, options.configFolder, workstation},
                         std::cout, std::cerr);
    }

    // A script file is read through the descriptor that was found to be a regular file.
    std::optional<orva::RegularFile> scriptFile;
    if (!script.empty() && script != "-") {
        auto opened = orva::RegularFile::open(script, orva::RegularFile::textLimit);
        if (const auto* refusal = std::get_if<orva::FileRefusal>(&opened)) {
            std::cerr << "orva-host: --script: " << refusal->message << '\n';
            return 2;
        }
        scriptFile = std::move(std::get<orva::RegularFile>(opened));
    }

    // From here on every way out tears the component down. The loop outlives every part
    // that runs on it (Asio keeps one thread of its own for looking up host names).
    boost::asio::io_context io;
    Interruption interruption;
    const StopSignals signals(io, interruption);
    // At a terminal each line is shown at once; otherwise lines are held and put out
    // before anything waits, and a crash in the component writes what is held
    // (text_trace.h).
    TextTrace trace(std::cout, quiet,
                    isatty(STDOUT_FILENO) ? TextTrace::Flushing::EachLine : TextTrace::Flushing::WhenAsked);
    trace.holdThroughCrashes(STDOUT_FILENO);
    const emberplus::Log log = [&trace](const std::string& line) { trace.show(line + "\n"); };
    bool emberDevices = false;
    options.devices = [&emberDevices, &emberProvider, inner = emberplus::emberOrSimulatedDevices(io, log)](
                          Studio& studio, std::vector<DeviceConfig> devices, EventLoop& loop, DeviceEvents& events) {
        for (DeviceConfig& device : devices) {
            if (device.ember && emberProvider) {
                device.ember->at = *emberProvider;
            }
        }
        emberDevices =
            std::ranges::any_of(devices, [](const DeviceConfig& device) { return device.ember.has_value(); });
        return inner(studio, std::move(devices), loop, events);
    };
    options.loop = &io;
    HostSession session(options, {&trace});
    std::unique_ptr<emberplus::EmberProvider> provider;
    if (!emberAt.empty()) {
        auto started = startEmberProvider(session, io, emberAt, log);
        if (auto* failure = std::get_if<std::string>(&started)) {
            std::cerr << "orva-host: " << *failure << '\n';
            return 2;
        }
        provider = std::move(std::get<std::unique_ptr<emberplus::EmberProvider>>(started));
    }
    // The browser console's diagnostics go to standard error, above the console's input
    // line.
    AsideStream webDiagnostics(trace, std::cerr);
    std::unique_ptr<orva::web::BrowserConsole> browser;
    if (!web.empty()) {
        auto started = orva::web::BrowserConsole::start(io, session, web, webKey, std::cout, webDiagnostics);
        if (auto* failure = std::get_if<std::string>(&started)) {
            std::cerr << "orva-host: " << *failure << '\n';
            return 2;
        }
        browser = std::move(std::get<std::unique_ptr<orva::web::BrowserConsole>>(started));
        // Seen also when the trace goes to a file.
        if (isatty(STDOUT_FILENO) == 0) {
            std::cerr << "orva-host: the browser console is at " << browser->url() << '\n';
        }
    }
    // A panel file changed on disk is drawn again where someone is looking: in the
    // browser console and at the terminal; a script's run stays as its lines make it.
    std::unique_ptr<PanelWatch> panelWatch;
    if (browser != nullptr || (script.empty() && isatty(STDIN_FILENO))) {
        auto started = PanelWatch::start(io, session, std::cerr);
        if (auto* failure = std::get_if<std::string>(&started)) {
            std::cerr << "orva-host: warning: " << *failure << '\n';
        } else {
            panelWatch = std::move(std::get<std::unique_ptr<PanelWatch>>(started));
        }
    }
    for (const std::string& warning : configurationWarnings(options.configFolder, workstation)) {
        std::cerr << "orva-host: warning: " << warning << '\n';
    }
    // A crash inside the component is named (not in the tests and fuzzers, whose own
    // handlers report it there).
    armComponentCrashReport();
    if (Failure failure = session.start()) {
        std::cerr << "orva-host: " << *failure << '\n';
        return 2;
    }
    // With Ember+ or the browser console the host goes on serving after its input ends,
    // and says so.
    std::vector<std::string> serving;
    if (browser != nullptr) {
        serving.push_back("the browser console at " + browser->url());
    }
    if (provider != nullptr) {
        serving.push_back("Ember+ consumers at " + orva::net::boundText(provider->bound()));
    }
    if (emberDevices) {
        serving.push_back("the studio's Ember+ devices");
    }
    std::string stillServing = "still serving";
    for (std::size_t part = 0; part < serving.size(); ++part) {
        stillServing += (part == 0 ? " " : part + 1 == serving.size() ? " and " : ", ") + serving[part];
    }
    const AfterInput afterInput{!serving.empty(), stillServing + "; Ctrl-C to stop"};
    const OperatorLoop loop{io, session, trace, interruption};
    int failures = 0;
    if (script.empty() && isatty(STDIN_FILENO)) {
        trace.show(ScriptInterpreter::help());
        if (!runConsole(loop, defaultHistoryFile())) {
            failures = 1;  // the terminal was lost
        }
    } else {
        failures = serveScript(loop, scriptFile ? scriptFile->descriptor() : STDIN_FILENO, afterInput);
    }
    // Commands sent to Ember+ providers are confirmed (or reported) before the component
    // is torn down; a stop signal does not wait for them.
    session.awaitCommands(&interruption);
    if (session.alive()) {
        session.destroy();
    }
    if (const int signal = interruption.signal(); signal != 0) {
        return stoppedBySignalStatus(signal);
    }
    // A trace that could not be written (a full disk, /dev/full) is a failed run, and
    // so is one whose reader has gone (| head), which ends quietly.
    trace.flushPending();
    if (!std::cout.flush() || trace.outputFailed()) {
        if (!readerHasGone(STDOUT_FILENO)) {
            std::cerr << "orva-host: cannot write the standard output\n";
        }
        return 1;
    }
    // A device's refusal comes after the line that made the command has run: it fails the
    // run as a whole.
    return failures == 0 && session.refusedCommands() == 0 ? 0 : 1;
}
