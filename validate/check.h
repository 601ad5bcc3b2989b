// The checks orva-validate runs, each with a name, a level from 1 to 10 and a one-line
// description; `orva-validate --list` prints them from checkCatalogue(). A run at level
// N runs every check whose level is N or lower.
//
// Each check loads the component only in child processes (runInChild): a crash, a hang
// past the time limit or a sanitizer report fails that check alone.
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
    std::chrono::milliseconds timeLimit{10000};
    // The text the component documents as the last it sends when destroyed.
    std::string lastCommand = "AS";
    // The panel folder passed to the factory outside the construction check.
    std::string panelPath;
};

struct Verdict {
    std::vector<std::string> failures;
    std::vector<std::string> notes;
    // What the failing children wrote (sanitizer reports included), for the reports.
    std::string output;

    void add(const ChildOutcome& outcome);
    bool passed() const { return failures.empty(); }
};

struct Check {
    std::string_view name;
    int level;
    std::string_view description;
    Verdict (*run)(const Options& options);
};

std::span<const Check> checkCatalogue();

class Session;
// In a check's child: loads the library and makes one component with the options'
// panel folder and last command. On failure tells the channel and gives null.
std::unique_ptr<Session> startSession(const Options& options, ChildChannel& channel);

// The random-session checks (random_sessions.cpp): `sessions` sessions of `events`
// events each, from seeds options.seed, options.seed + 1, ...
Verdict runRandomSessions(const Options& options, int sessions, std::size_t events);

}  // namespace orva::validate
