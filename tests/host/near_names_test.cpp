/*
 * Checks the hint that is added to a message about an unknown name. didYouMean takes the word and
 * the known names and gives either the whole "; did you mean" phrase or an empty string, so the
 * rows compare the text exactly. The rows at the length limit are built from nearNameLimit and
 * follow it when it changes. A separate test covers listed, which joins names for a message.
 */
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
    std::string suggestion;
};

// A word of `size` letters, and the same with its middle letter changed.
std::string letters(std::size_t size) {
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        word += static_cast<char>('a' + i % 26);
    }
    return word;
}
std::string middleChanged(std::string word) {
    // The underscore is not among the letters that letters() writes, so this is exactly one edit.
    // The word must not be empty.
    word[word.size() / 2] = '_';
    return word;
}
// These live as long as the program, so the rows can keep the pointers from c_str().
const std::string atTheLimit = letters(nearNameLimit);
const std::string overTheLimit = letters(nearNameLimit + 1);

class NearNames : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearNames, SuggestTheClosestWithinTwoEdits) {
    EXPECT_EQ(didYouMean(GetParam().word, GetParam().candidates), GetParam().suggestion);
}

// The number of edits allowed grows with the word: "StC_FL_Onnnn" is three letters too long and
// still finds its name, while "abcdef" does not reach "abcdefghi". Equally near names are all
// given, in the order of the candidates; a nearer one displaces them, as "Confirm" at one edit
// does "Confirms" at two.
INSTANTIATE_TEST_SUITE_P(
    Words, NearNames,
    ::testing::Values(
        NearCase{"DroppedLetter", "prss", {"press", "parent"}, "; did you mean 'press'?"},
        NearCase{"CaseIsNoEdit", "page_3", {"Page_1", "Page_3"}, "; did you mean 'Page_3'?"},
        NearCase{"SwappedLetters", "Cnofirm", {"Confirm", "Reload"}, "; did you mean 'Confirm'?"},
        NearCase{"TwoEqualyNear", "Page_", {"Page_1", "Page_2"}, "; did you mean 'Page_1' or 'Page_2'?"},
        NearCase{"ThreeEquallyNear", "ab", {"abc", "abd", "abe"}, "; did you mean 'abc', 'abd' or 'abe'?"},
        NearCase{"TooFar", "Lights", {"Page_1"}, ""},
        NearCase{"LongWordsAllowMore", "StC_FL_Onnnn", {"StC_FL_On"}, "; did you mean 'StC_FL_On'?"},
        NearCase{"NoCandidates", "x", {}, ""},
        NearCase{"TwoAddedLettersAtTheEnd", "abcdef", {"abcdefgh"}, "; did you mean 'abcdefgh'?"},
        NearCase{"ThreeAddedLettersAreTooMany", "abcdef", {"abcdefghi"}, ""},
        NearCase{"SwapOfTheLastTwo", "Confrim", {"Confirm"}, "; did you mean 'Confirm'?"},
        NearCase{"ACloserLaterOneWins", "Confirn", {"Confirms", "Confirm"}, "; did you mean 'Confirm'?"},
        NearCase{"WordAtTheLengthLimit",
                 atTheLimit.c_str(),
                 {middleChanged(atTheLimit)},
                 "; did you mean '" + middleChanged(atTheLimit) + "'?"},
        NearCase{"WordOverTheLengthLimitHasNone", overTheLimit.c_str(), {middleChanged(overTheLimit)}, ""}),
    rowName);

TEST(Listed, JoinsWithCommasOrSaysNone) {
    EXPECT_EQ(listed({"1", "3", "20"}), "1, 3, 20");
    EXPECT_EQ(listed({}), "none");
}

}  // namespace
