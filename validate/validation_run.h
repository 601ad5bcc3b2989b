// A validation run: the chosen checks, with one line per check on `progress` as it
// finishes, the summary, and the reports.
//
//   [ 3/12] PASS message-types (12 ms)
//   [ 4/12] FAIL query-replies (8 ms)
//           the reply to "SD 'Dev'" was not handed back before the next command "CE '1' 'Btn'"
//   [ 5/12] WARN parent-replies (5 ms)
//           the component answered no parent message with a reply: no reply to check
//   [ 6/12] SKIP lifetime: repeats the failure of query-replies (crash in type 2)
//   ...
//   9 passed, 1 warned, 1 skipped, 1 failed
//
// The checks are those named by --check (any level), else those of the level and below,
// in catalogue order (shuffled by the seed with --randomise), each run `repeat` times
// (round r with the seeds moved on by 1000 * (r - 1)), `jobs` at a time (each then in a
// runner process of its own, so that this process forks from one thread); --skip'd
// checks are reported as skipped. A check whose failures are all root causes an earlier
// check already failed with (the same crash, exit, hang, budget or sanitizer report in
// the same kind of call) is skipped for that reason. On a terminal (`terminal` true) a
// "running NAME" line stands while a check runs alone. writeJunit and writeJson write
// the results for CI; each gives an error text naming the file when it cannot.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "validate/check.h"

namespace orva::validate {

struct RunOptions {
    std::vector<std::string> only;  // --check
    std::vector<std::string> skip;  // --skip
    int repeat = 1;
    bool randomise = false;
    int jobs = 1;
    bool verbose = false;   // every child's output on `progress`
    std::string outputDir;  // every check's children's output in DIR/<check>.log
};

enum class Outcome { Pass, Warn, Skip, Fail };

struct CheckResult {
    std::string name;  // "random-sessions", with " (round 2)" in later rounds
    int level = 0;
    std::string description;
    Verdict verdict;
    Outcome outcome = Outcome::Pass;
    std::string skipReason;
    std::chrono::milliseconds took{0};
};

// "no check 'x'; did you mean 'y'?" for a name no check has; nothing for a check's.
std::optional<std::string> unknownCheck(const std::string& name);

// Loads the library in a child, without calling its factory: the reason it cannot be
// loaded (a crash while loading included), or nothing.
std::optional<std::string> loadFailure(const Options& options);

std::vector<CheckResult> runChecks(const Options& options, const RunOptions& run, std::ostream& progress,
                                   bool terminal);

// "N passed, W warned, S skipped, F failed"
std::string tally(const std::vector<CheckResult>& results);

// Every byte of `text` that is not part of valid UTF-8, and every control character but
// tab and line feed, as "\xNN": what a JUnit (XML 1.0) report and a terminal can hold.
std::string xmlSafe(const std::string& text);

std::string writeJunit(const std::string& path, const Options& options, const std::vector<CheckResult>& results);
std::string writeJson(const std::string& path, const Options& options, const std::vector<CheckResult>& results);

}  // namespace orva::validate
