/*
 * Checks how orva_stringlist cuts a text at a separator, joins its items again, and gives access
 * to them by index and by iterator. Table rows go through two tests, one comparing the pieces and
 * one joining them back to the source text. stringListItems turns a list into a
 * std::vector<std::string>, so that whole lists can be compared at once. Plain tests then cover
 * null and empty text, a NUL separator, positions outside the list, independent copies and a list
 * of 100001 items.
 */
#include "hostlib/orva_stringlist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/row_name.h"
#include "tests/support/stringlist_items.h"

namespace {

struct SplitListCase {
    const char* name;
    const char* text;
    char separator;
    std::vector<std::string> items;
};

class SplitListTest : public testing::TestWithParam<SplitListCase> {};

TEST_P(SplitListTest, KeepsEveryPieceInOrder) {
    const orva_stringlist list(GetParam().text, GetParam().separator);
    EXPECT_EQ(stringListItems(list), GetParam().items);
    EXPECT_EQ(list.count(), static_cast<int>(GetParam().items.size()));
}

// Joining with the same separator gives the text back, since no piece is dropped.
TEST_P(SplitListTest, JoinsBackToText) {
    // Built from an orva_string here, while the test above passes a const char*, so the rows cover
    // both constructors.
    const orva_stringlist list(orva_string(GetParam().text), GetParam().separator);
    EXPECT_STREQ(list.toString(GetParam().separator), GetParam().text);
}

// A text with n separators gives n + 1 pieces, empty ones included: ",," gives three. The empty
// text is the exception, with no piece rather than one empty piece.
INSTANTIATE_TEST_SUITE_P(Table, SplitListTest,
                         testing::Values(SplitListCase{"TwoControls", "alm_1,alm_2", ',', {"alm_1", "alm_2"}},
                                         SplitListCase{"EmptyPieceInside", "a,,b", ',', {"a", "", "b"}},
                                         SplitListCase{"OnlySeparators", ",,", ',', {"", "", ""}},
                                         SplitListCase{"TrailingSeparator", "a,", ',', {"a", ""}},
                                         SplitListCase{"LeadingSeparator", ",a", ',', {"", "a"}},
                                         SplitListCase{"NoSeparator", "abc", ',', {"abc"}},
                                         SplitListCase{"OtherSeparator", "a,b;c", ';', {"a,b", "c"}},
                                         SplitListCase{"Empty", "", ',', {}}),
                         rowName);

TEST(StringList, NullTextGivesEmptyList) {
    const orva_stringlist list(static_cast<const char*>(nullptr), ',');
    EXPECT_EQ(list.count(), 0);
    // Written with != because that is the comparison a range-based for loop relies on.
    EXPECT_FALSE(list.begin() != list.end());
}

TEST(StringList, EmptyListIteratesNothing) {
    const orva_stringlist list("", ',');
    int visited = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        ++visited;
    }
    EXPECT_EQ(visited, 0);
    EXPECT_STREQ(list.toString(','), "");
}

TEST(StringList, NulSeparatorKeepsWholeText) {
    // A NUL separator cuts nowhere, so even the comma stays inside the single item.
    const orva_stringlist list("a,b", '\0');
    EXPECT_EQ(stringListItems(list), std::vector<std::string>{"a,b"});
}

TEST(StringList, AppendAndJoin) {
    orva_stringlist list;
    EXPECT_STREQ(list.toString(','), "");
    list << "myParam";
    EXPECT_STREQ(list.toString(','), "myParam");
    list << "instance"
         << "";
    // The empty last item still counts and leaves a trailing comma.
    EXPECT_STREQ(list.toString(','), "myParam,instance,");
    // With a NUL separator the items are joined with nothing between them, rather than with a NUL
    // character that would end the text early.
    EXPECT_STREQ(list.toString('\0'), "myParaminstance");
}

TEST(StringList, AtOutOfRangeIsEmpty) {
    const orva_stringlist list("a,b", ',');
    EXPECT_STREQ(list.at(0), "a");
    EXPECT_STREQ(list.at(1), "b");
    // Index 2 equals the count and is already outside; it gives an empty text, as a negative index
    // does.
    EXPECT_STREQ(list.at(2), "");
    EXPECT_STREQ(list.at(-1), "");
}

TEST(StringList, CopiesAreIndependent) {
    orva_stringlist original("a", ',');
    const orva_stringlist copy(original);
    original << "b";
    EXPECT_EQ(stringListItems(copy), std::vector<std::string>{"a"});
    EXPECT_EQ(stringListItems(original), (std::vector<std::string>{"a", "b"}));
}

TEST(StringListIterator, StaysAtEndAndReadsEmpty) {
    const orva_stringlist list("a", ',');
    auto it = list.begin();
    ++it;
    EXPECT_FALSE(it != list.end());
    // Stepping on from the end must not move the iterator past it, or a loop testing != against
    // end() would no longer stop.
    ++it;
    EXPECT_FALSE(it != list.end());
    EXPECT_STREQ(*it, "");
}

TEST(StringListIterator, IteratorsOfDifferentListsDiffer) {
    const orva_stringlist first("a", ',');
    const orva_stringlist second("a", ',');
    // Both iterators stand at index 0 on equal text, so comparing positions or items is not
    // enough: the list they belong to counts too.
    EXPECT_TRUE(first.begin() != second.begin());
}

TEST(StringList, ManyItems) {
    std::string text;
    // The text ends with a comma, so 100000 repeats give 100001 items, the last one empty at index
    // 100000.
    for (int i = 0; i < 100000; ++i) {
        text += "item,";
    }
    const orva_stringlist list(text.c_str(), ',');
    EXPECT_EQ(list.count(), 100001);
    EXPECT_STREQ(list.at(99999), "item");
    EXPECT_STREQ(list.at(100000), "");
    EXPECT_STREQ(list.toString(','), text.c_str());
}

}  // namespace
