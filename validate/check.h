// The checks orva-validate runs, each with a name, a level from 1 to 10, a one-line
// description and the promise of interface/orva_interface.h it holds the component to
// (a phrase of that header, found there by promiseLine()); `orva-validate --list`
// prints them from checkCatalogue(). A run at level N runs every check whose level is
// N or lower.
//
// Each check loads the component only in child processes (runInChild): a crash, an
// early exit, a call over its budget, a hang past the time limit or a sanitizer report
// fails that check alone, and names a root cause (Verdict::causes) by which a later
// check that only repeats it is skipped.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "validate/child_process.h"

namespace orva::validate {

struct Options {
    std::string library;
    int level = 5;
    // The first seed of the random sessions: a failure's seed replays it.
    std::uint64_t seed = 1;
    ChildLimits limits;
    // The text the component documents as the last it sends when destroyed.
    std::string lastCommand = "AS";
    // The panel folder passed to the factory outside the construction check.
    std::string panelPath;
};

struct Verdict {
    std::vector<std::string> failures;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    // The root causes of children that ended early (ChildOutcome::cause()).
    std::vector<std::string> causes;
    // What the failing children wrote (sanitizer reports included), for the reports.
    std::string output;
    // What every child wrote, each after a line naming it, for --verbose and --output-dir.
    std::string log;

    // Takes a child's failures, warnings, notes, cause and output.
    void add(const ChildOutcome& outcome);
    // Only adds what the child wrote to the log.
    void logChild(const ChildOutcome& outcome);
    bool passed() const { return failures.empty(); }
};

struct Check {
    std::string_view name;
    int level;
    std::string_view description;
    // A phrase of interface/orva_interface.h: the promise the check holds the component to.
    std::string_view promise;
    Verdict (*run)(const Options& options);
};

std::span<const Check> checkCatalogue();

// The line of interface/orva_interface.h (as built in) that holds `promise`, from 1;
// 0 when it holds it nowhere.
int promiseLine(std::string_view promise);

class Session;
// In a check's child: loads the library and makes one component with the options'
// panel folder and last command. On failure tells the channel and gives null.
std::unique_ptr<Session> startSession(const Options& options, ChildChannel& channel);

// The random-session checks (random_sessions.cpp): `sessions` sessions of `events`
// events each, from seeds options.seed, options.seed + 1, ...
Verdict runRandomSessions(const Options& options, int sessions, std::size_t events);

}  // namespace orva::validate
