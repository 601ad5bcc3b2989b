// Check results that must come through the runner's wire unchanged: the round-trip
// test's rows and the fuzz target's seeds.
#pragma once

#include <string>
#include <vector>

#include "validate/validation_run.h"

namespace result_wire_cases {

struct WireRow {
    std::string name;
    orva::validate::CheckResult result;
};

inline orva::validate::CheckResult result(orva::validate::Outcome outcome, std::vector<std::string> failures,
                                          std::string output, std::string skipReason = {}) {
    orva::validate::CheckResult made;
    made.outcome = outcome;
    made.took = std::chrono::milliseconds(1234);
    made.skipReason = std::move(skipReason);
    made.verdict.failures = std::move(failures);
    made.verdict.warnings = {"nothing to check"};
    made.verdict.notes = {"", "3 replies"};
    made.verdict.causes = {"crash in type 4"};
    made.verdict.output = std::move(output);
    made.verdict.log = "--- child: last step delete, passed\n";
    return made;
}

inline const std::vector<WireRow>& wireCases() {
    static const std::vector<WireRow> rows{
        {"Passed", result(orva::validate::Outcome::Pass, {}, "")},
        {"FailedWithColonsAndDigits", result(orva::validate::Outcome::Fail, {"12:34 5:", "RR 101 1"}, "1:2:3")},
        {"BytesNotUtf8AndNul",
         result(orva::validate::Outcome::Fail, {std::string("TP '\xfe\0\xa5'", 8)}, std::string("\0\xff\n", 3))},
        {"Skipped", result(orva::validate::Outcome::Skip, {}, "", "skipped by --skip")},
    };
    return rows;
}

}  // namespace result_wire_cases
