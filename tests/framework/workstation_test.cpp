#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/row_name.h"
#include "tests/support/test_panel.h"

namespace {

struct WorkstationCase {
    std::string name;
    std::optional<std::string> variable;  // nullopt: unset
    int expected;
};

void PrintTo(const WorkstationCase& row, std::ostream* out) { *out << row.name; }

// Sets CC_WORKSTATION for one test and puts back what was there before.
class WorkstationNumberTest : public testing::TestWithParam<WorkstationCase> {
protected:
    void SetUp() override {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        if (GetParam().variable) {
            setenv(name, GetParam().variable->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    void TearDown() override {
        if (saved_) {
            setenv(name, saved_->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    static constexpr const char* name = "CC_WORKSTATION";
    std::optional<std::string> saved_;
};

TEST_P(WorkstationNumberTest, ReadsTheVariableAsADecimalInteger) {
    const TestPanel panel(nullptr);
    EXPECT_EQ(panel.workstationNumber(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, WorkstationNumberTest,
                         testing::Values(WorkstationCase{"Unset", std::nullopt, 0}, WorkstationCase{"Empty", "", 0},
                                         WorkstationCase{"Plain", "12", 12},
                                         WorkstationCase{"DigitsThenLetters", "12abc", 12},
                                         WorkstationCase{"BlankAndSign", " -3", -3},
                                         WorkstationCase{"PlusSign", "+7", 7}, WorkstationCase{"NoDigits", "abc", 0},
                                         WorkstationCase{"OverflowSaturates", "99999999999", 2147483647},
                                         WorkstationCase{"UnderflowSaturates", "-99999999999", -2147483647 - 1}),
                         rowName);

}  // namespace
