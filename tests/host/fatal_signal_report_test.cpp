// What a crash line would name, cut to fit its buffer: the tests cannot crash, so they
// read the step's parts as the handler would.
#include "host/fatal_signal_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using ::testing::EndsWith;
using ::testing::StartsWith;

struct StepCase {
    const char* name;
    std::string library;
    std::string event;
    std::string shownLibrary;  // a prefix of what the step keeps; ends with "...'" when cut
    std::string shownWords;    // a prefix of the words kept
    bool libraryCut;
    bool wordsCut;
};

const std::string longPath = "/opt/" + std::string(1000, 'p') + ".so";
const std::string longText(2000, 't');

const StepCase stepCases[] = {
    {"Short", "lib/libx.so", "Page_1", "'lib/libx.so'", "button 20 Page_1", false, false},
    {"LongLibraryIsCut", longPath, "Page_1", "'/opt/ppp", "button 20 Page_1", true, false},
    {"LongWordsAreCut", "lib/libx.so", longText, "'lib/libx.so'", "button 20 ttt", false, true},
    {"BothAreCut", longPath, longText, "'/opt/ppp", "button 20 ttt", true, true},
};

class ComponentStepText : public ::testing::TestWithParam<StepCase> {};

TEST_P(ComponentStepText, NamesTheLibraryAndTheStepWithinItsBuffer) {
    const StepCase& row = GetParam();
    const ComponentStep step(row.library, {"button ", "20 ", row.event});
    const std::string library(step.library());
    const std::string words(step.words());
    EXPECT_THAT(library, StartsWith(row.shownLibrary));
    EXPECT_THAT(words, StartsWith(row.shownWords));
    if (row.libraryCut) {
        EXPECT_THAT(library, EndsWith("...'"));
        EXPECT_LT(library.size(), row.library.size());
    } else {
        EXPECT_EQ(library, "'" + row.library + "'");
    }
    if (row.wordsCut) {
        EXPECT_THAT(words, EndsWith("..."));
    } else {
        EXPECT_EQ(words, "button 20 " + row.event);
    }
    EXPECT_LE(library.size() + words.size(), ComponentStep::capacity);
}

INSTANTIATE_TEST_SUITE_P(Steps, ComponentStepText, ::testing::ValuesIn(stepCases), rowName);

// A step made inside a call that was given its parts views them: it shows what a step
// that copies them shows, cuts included.
void expectViewedAsCopied(std::initializer_list<StepPart> parts) {
    const ComponentStep copied("lib/libx.so", parts);
    const std::string copiedWords(copied.words());
    const ComponentStep viewed(ComponentStep::Viewing{}, "lib/libx.so", parts);
    EXPECT_EQ(std::string(viewed.words()), copiedWords);
}

TEST(ComponentStepParts, AViewingStepShowsWhatACopyingOneShows) {
    expectViewedAsCopied({"revertive ", StepNumber(201), " ", StepNumber(12), " state=", StepNumber(-3)});
    expectViewedAsCopied({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "left out"});
    expectViewedAsCopied({"button ", longText});
}

TEST(ComponentStepParts, PastTheLastKeptPartTheWordsEndInTheCut) {
    const StepNumber number(42);
    const ComponentStep step("lib/libx.so",
                             {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", number, "left out"});
    EXPECT_EQ(std::string(step.words()), "abcdefghijk42...");
}

}  // namespace
