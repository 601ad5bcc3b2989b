// orva-validate: checks that a panel component library keeps the binary interface's
// promises, each check in child processes of its own. See `orva-validate --help`.
#include <unistd.h>

#include <iostream>
#include <random>

#include <CLI/CLI.hpp>

#include "host/command_line.h"
#include "validate/interface_text.h"
#include "validate/validation_run.h"

namespace {

using namespace orva::validate;

int usageError(const std::string& message) {
    std::cerr << "orva-validate: " << message << " (orva-validate --help lists the options)\n";
    return 2;
}

void list(bool verbose) {
    for (const Check& check : checkCatalogue()) {
        std::cout << check.level << "  " << check.name
                  << std::string(18 - std::min<std::size_t>(17, check.name.size()), ' ') << check.description << '\n';
        if (verbose) {
            std::cout << "   promise: \"" << check.promise << "\"\n   " << interfaceHeader << ":"
                      << promiseLine(check.promise) << "\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orva-validate: checks a panel component library against the binary interface"};
    Options options;
    RunOptions run;
    bool listChecks = false;
    bool inProcessRun = false;
    std::string junit;
    std::string json;
    long long timeLimit = options.limits.time.count();
    long long callBudget = options.limits.call.count();
    app.add_option("library", options.library, "the component library (.so) to check");
    app.add_flag("--list", listChecks,
                 "list the checks with their levels and descriptions (with --verbose, "
                 "each one's promise and the header line it comes from)");
    orva::host::addVersionFlag(app, "orva-validate");
    app.add_option("--level", options.level, "run the checks of this level and below")
        ->check(orva::host::wholeNumberFrom(1, 10))
        ->capture_default_str();
    app.add_option("--check", run.only, "run this check whatever its level (repeatable)")->allow_extra_args(false);
    app.add_option("--skip", run.skip, "report this check as skipped instead of running it (repeatable)")
        ->allow_extra_args(false);
    app.add_option("--seed", options.seed, "first seed of the random sessions; a failure's seed replays it")
        ->capture_default_str();
    app.add_flag("--randomise", run.randomise, "shuffle the checks' order by the seed (a random one unless --seed)");
    app.add_option("--repeat", run.repeat, "run the chosen checks this many times, the seeds moved on each round")
        ->check(orva::host::wholeNumberFrom(1, 1000))
        ->capture_default_str();
    app.add_option("--jobs", run.jobs, "run this many checks at once")
        ->check(orva::host::wholeNumberFrom(1, 64))
        ->capture_default_str();
    app.add_option("--time-limit", timeLimit, "milliseconds a check's child may run before it fails")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--call-budget", callBudget, "milliseconds one call into the component may take")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--last-command", options.lastCommand, "the last text the component sends when destroyed")
        ->capture_default_str();
    app.add_option("--panels", options.panelPath, "the panel folder passed to the factory");
    app.add_flag("--in-process", inProcessRun,
                 "run the checks in this process, not in children (for a debugger; a crash ends the run)");
    app.add_flag("--verbose", run.verbose, "show what every child wrote");
    app.add_option("--output-dir", run.outputDir, "write what each check's children wrote to DIR/CHECK.log");
    app.add_option("--junit", junit, "write a JUnit report to this file");
    app.add_option("--json", json, "write a JSON report to this file");
    app.footer(
        "Exit status: 0 when no check failed, 1 when one did, 2 for a bad command line or a library "
        "that cannot be loaded.");
    if (const std::optional<int> status =
            orva::host::parseCommandLine(app, argc, argv, "orva-validate", std::cout, std::cerr)) {
        return *status;
    }
    const bool seedGiven = app.count("--seed") > 0;
    options.limits.time = std::chrono::milliseconds(timeLimit);
    options.limits.call = std::chrono::milliseconds(callBudget);
    for (const auto& names : {run.only, run.skip}) {
        for (const std::string& name : names) {
            if (const auto unknown = unknownCheck(name)) {
                return usageError(*unknown);
            }
        }
    }
    if (listChecks) {
        list(run.verbose);
        return 0;
    }
    if (options.library.empty()) {
        return usageError("no component library given");
    }
    if (run.randomise && !seedGiven) {
        options.seed = std::random_device{}();
        std::cout << "orva-validate: --randomise with seed " << options.seed << " (replay with --randomise --seed "
                  << options.seed << ")\n";
    }
    setInProcess(inProcessRun);
    setComponentPath(options.library);
    if (const auto failure = loadFailure(options)) {
        std::cerr << "orva-validate: cannot load the component library: " << *failure << '\n';
        return 2;
    }
    const std::vector<CheckResult> results = runChecks(options, run, std::cout, ::isatty(STDOUT_FILENO) != 0);
    std::cout << tally(results) << '\n';
    int status =
        std::any_of(results.begin(), results.end(), [](const CheckResult& r) { return r.outcome == Outcome::Fail; })
            ? 1
            : 0;
    for (const auto& [path, write] : {std::pair{junit, &writeJunit}, std::pair{json, &writeJson}}) {
        if (path.empty()) {
            continue;
        }
        if (const std::string error = write(path, options, results); !error.empty()) {
            std::cerr << "orva-validate: " << error << '\n';
            status = 2;
        }
    }
    return status;
}
