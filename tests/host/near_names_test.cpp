#include "host/internal/near_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace {

using namespace orva::host::detail;

struct NearCase {
    const char* name;
    const char* word;
    std::vector<std::string> candidates;
    const char* suggestion;
};

class NearNames : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearNames, SuggestTheClosestWithinTwoEdits) {
    EXPECT_EQ(didYouMean(GetParam().word, GetParam().candidates), GetParam().suggestion);
}

INSTANTIATE_TEST_SUITE_P(
    Words, NearNames,
    ::testing::Values(NearCase{"DroppedLetter", "prss", {"press", "parent"}, "; did you mean 'press'?"},
                      NearCase{"CaseIsNoEdit", "page_3", {"Page_1", "Page_3"}, "; did you mean 'Page_3'?"},
                      NearCase{"SwappedLetters", "Cnofirm", {"Confirm", "Reload"}, "; did you mean 'Confirm'?"},
                      NearCase{"TwoEqualyNear", "Page_", {"Page_1", "Page_2"}, "; did you mean 'Page_1' or 'Page_2'?"},
                      NearCase{"ThreeEquallyNear", "ab", {"abc", "abd", "abe"}, "; did you mean 'abc', 'abd' or 'abe'?"},
                      NearCase{"TooFar", "Lights", {"Page_1"}, ""},
                      NearCase{"LongWordsAllowMore", "StC_FL_Onnnn", {"StC_FL_On"}, "; did you mean 'StC_FL_On'?"},
                      NearCase{"NoCandidates", "x", {}, ""}),
    rowName);

TEST(Listed, JoinsWithCommasOrSaysNone) {
    EXPECT_EQ(listed({"1", "3", "20"}), "1, 3, 20");
    EXPECT_EQ(listed({}), "none");
}

}  // namespace
