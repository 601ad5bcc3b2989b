// A control's properties: found by name, kept in name order whatever order they are
// set in, and marked when the component set them.
#include "host/property_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orva::host;

std::vector<std::pair<std::string, bool>> namesAndSet(const PropertyList& list) {
    std::vector<std::pair<std::string, bool>> seen;
    for (const PropertyList::Entry& entry : list.entries()) {
        seen.emplace_back(entry.name, entry.set);
    }
    return seen;
}

TEST(PropertyList, NewNamesGoInNameOrderAndOnlyWhatWasSetIsMarked) {
    PropertyList list(Properties{{"text", "Home"}, {"colour.text", "black"}});
    list.set("value", "1");
    list.set("alarm", "0");
    list.set("colour.text", "white");
    EXPECT_THAT(namesAndSet(list), ::testing::ElementsAre(std::pair<std::string, bool>{"alarm", true},
                                                          std::pair<std::string, bool>{"colour.text", true},
                                                          std::pair<std::string, bool>{"text", false},
                                                          std::pair<std::string, bool>{"value", true}));
    ASSERT_NE(list.find("colour.text"), nullptr);
    EXPECT_EQ(*list.find("colour.text"), "white");
    EXPECT_EQ(*list.find("text"), "Home");
}

TEST(PropertyList, ANameOfTheSameLengthIsNotTakenForAnother) {
    PropertyList list(Properties{{"text", "Home"}});
    EXPECT_EQ(list.find("test"), nullptr);
    EXPECT_EQ(list.find("tex"), nullptr);
    EXPECT_EQ(list.find(""), nullptr);
}

}  // namespace
