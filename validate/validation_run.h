// A validation run: the catalogue's checks at the chosen level, in catalogue order,
// with one line per check on `progress` as it finishes, and the reports.
//
//   [ 3/10] PASS message-types (12 ms)
//   [ 4/10] FAIL query-replies (8 ms)
//           the reply to "SD 'Dev'" was not handed back before the next command "CE '1' 'Btn'"
//   ...
//   9 passed, 1 failed
//
// On a terminal (`terminal` true) a "running NAME" line stands while a check runs.
// writeJunit and writeJson write the results for CI; each gives an error text naming
// the file when it cannot.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "validate/check.h"

namespace orva::validate {

struct CheckResult {
    std::string name;
    int level = 0;
    std::string description;
    Verdict verdict;
    std::chrono::milliseconds took{0};
};

std::vector<CheckResult> runChecks(const Options& options, std::ostream& progress, bool terminal);

// "N passed, M failed"
std::string tally(const std::vector<CheckResult>& results);

std::string writeJunit(const std::string& path, const Options& options, const std::vector<CheckResult>& results);
std::string writeJson(const std::string& path, const Options& options, const std::vector<CheckResult>& results);

}  // namespace orva::validate
