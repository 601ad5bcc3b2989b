// orva-validate: checks that a panel component library keeps the binary interface's
// promises, each check in child processes of its own. See `orva-validate --help`.
#include <unistd.h>

#include <iostream>

#include <CLI/CLI.hpp>

#include "validate/validation_run.h"

int main(int argc, char** argv) {
    using namespace orva::validate;
    CLI::App app{"orva-validate: checks a panel component library against the binary interface"};
    Options options;
    bool list = false;
    std::string junit;
    std::string json;
    long long timeLimit = options.timeLimit.count();
    app.add_option("library", options.library, "the component library (.so) to check");
    app.add_flag("--list", list, "list the checks with their levels and descriptions");
    app.add_option("--level", options.level, "run the checks of this level and below")
        ->check(CLI::Range(1, 10))
        ->capture_default_str();
    app.add_option("--seed", options.seed, "first seed of the random sessions; a failure's seed replays it")
        ->capture_default_str();
    app.add_option("--time-limit", timeLimit, "milliseconds a check's child may run before it fails")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--last-command", options.lastCommand, "the last text the component sends when destroyed")
        ->capture_default_str();
    app.add_option("--panels", options.panelPath, "the panel folder passed to the factory");
    app.add_option("--junit", junit, "write a JUnit report to this file");
    app.add_option("--json", json, "write a JSON report to this file");
    CLI11_PARSE(app, argc, argv);
    options.timeLimit = std::chrono::milliseconds(timeLimit);

    if (list) {
        for (const Check& check : checkCatalogue()) {
            std::cout << check.level << "  " << check.name << std::string(22 - std::min<std::size_t>(21, check.name.size()), ' ')
                      << check.description << '\n';
        }
        return 0;
    }
    if (options.library.empty()) {
        std::cerr << "orva-validate: no component library given\n" << app.help();
        return 2;
    }
    const std::vector<CheckResult> results = runChecks(options, std::cout, ::isatty(STDOUT_FILENO) != 0);
    std::cout << tally(results) << '\n';
    int status = std::all_of(results.begin(), results.end(), [](const CheckResult& r) { return r.verdict.passed(); }) ? 0 : 1;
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
