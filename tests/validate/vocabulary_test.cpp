#include "validate/vocabulary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orva::validate {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(LearnVocabulary, TakesSlotsControlsTimersAndTextsFromCommands) {
    const Vocabulary vocabulary = learnVocabulary({"RR 101 1 2", "GP 301 39 39", "CE '20' 'Page_1'", "ET 4 800", "ET 5",
                                                   "TP 'text=Cam 1' '2' 'Src'", "RR x", "AS"});
    EXPECT_THAT(vocabulary.slots, ElementsAre(Pair(101, 1), Pair(101, 2), Pair(301, 39)));
    EXPECT_THAT(vocabulary.controls, ElementsAre(Pair("20", "Page_1"), Pair("2", "Src")));
    EXPECT_THAT(vocabulary.timers, ElementsAre(4));  // "ET 5" stops a timer, starts none
    EXPECT_THAT(vocabulary.texts, ElementsAre("Cam 1"));
}

TEST(LearnVocabulary, TakesAtMostSixteenSlotsOfARange) {
    EXPECT_EQ(learnVocabulary({"IR 7 1 100000"}).slots.size(), 16u);
    EXPECT_EQ(learnVocabulary({"IR 7 2147483640 2147483647"}).slots.size(), 8u);
}

std::vector<std::string> described(const std::vector<Event>& events) {
    std::vector<std::string> texts;
    for (const Event& event : events) {
        texts.push_back(describe(event));
    }
    return texts;
}

TEST(RandomSession, SameSeedSameEventsAndALongerSessionExtendsIt) {
    const Vocabulary vocabulary = learnVocabulary({"RR 101 1 4", "CE '1' 'Btn'", "ET 1 100"});
    const auto first = described(randomSession(vocabulary, 7, 50));
    EXPECT_EQ(described(randomSession(vocabulary, 7, 50)), first);
    EXPECT_NE(described(randomSession(vocabulary, 8, 50)), first);
    const auto longer = described(randomSession(vocabulary, 7, 80));
    EXPECT_EQ(std::vector<std::string>(longer.begin(), longer.begin() + 50), first);
}

}  // namespace
}  // namespace orva::validate
