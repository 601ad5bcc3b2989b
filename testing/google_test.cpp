#include "testing/google_test.h"

#include "testing/line_diff.h"

namespace orva::testing {

ProblemSink googleTestFailures() {
    return [](const std::string& problem) { ADD_FAILURE() << problem; };
}

::testing::AssertionResult sentExactly(const std::vector<std::string>& sent, const std::vector<std::string>& expected) {
    const std::string diff = commandDiff(expected, sent);
    if (diff.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << diff;
}

}  // namespace orva::testing
