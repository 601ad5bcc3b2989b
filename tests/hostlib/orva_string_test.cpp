#include "hostlib/orva_string.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/hostlib/orva_string_cases.h"
#include "tests/support/row_name.h"

namespace {

using orva_string_cases::FillCase;
using orva_string_cases::NumberCase;

class ToIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ToIntTest, ReadsLeadingNumber) {
    EXPECT_EQ(orva_string(GetParam().text).toInt(), GetParam().expected);
    EXPECT_EQ(orva_string::toInt(std::string_view(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ToIntTest, testing::ValuesIn(orva_string_cases::toIntCases), rowName);

class FirstIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(FirstIntTest, ReadsFirstDigitRun) {
    EXPECT_EQ(orva_string(GetParam().text).firstInt(), GetParam().expected);
    EXPECT_EQ(orva_string::firstInt(std::string_view(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstIntTest, testing::ValuesIn(orva_string_cases::firstIntCases), rowName);

struct EqualsIntCase {
    const char* name;
    const char* text;
    int number;
    bool equal;
};

class EqualsIntTest : public testing::TestWithParam<EqualsIntCase> {};

TEST_P(EqualsIntTest, MatchesOnlyCanonicalDecimal) {
    const orva_string text(GetParam().text);
    EXPECT_EQ(text == GetParam().number, GetParam().equal);
    EXPECT_EQ(text != GetParam().number, !GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualsIntTest,
    testing::Values(EqualsIntCase{"Same", "20", 20, true}, EqualsIntCase{"Negative", "-3", -3, true},
                    EqualsIntCase{"Zero", "0", 0, true}, EqualsIntCase{"IntMax", "2147483647", INT_MAX, true},
                    EqualsIntCase{"IntMin", "-2147483648", INT_MIN, true},
                    EqualsIntCase{"LeadingZero", "020", 20, false}, EqualsIntCase{"PlusSign", "+20", 20, false},
                    EqualsIntCase{"LeadingBlank", " 20", 20, false}, EqualsIntCase{"TrailingBlank", "20 ", 20, false},
                    EqualsIntCase{"MinusZero", "-0", 0, false}, EqualsIntCase{"EmptyIsNotZero", "", 0, false},
                    EqualsIntCase{"Prefix", "2", 20, false}, EqualsIntCase{"Longer", "20", 2, false},
                    EqualsIntCase{"Saturated", "99999999999", INT_MAX, false}),
    rowName);

class ChainedArgTest : public testing::TestWithParam<FillCase> {};

TEST_P(ChainedArgTest, FillsLowestPlaceholderPerCall) {
    orva_string text(GetParam().format);
    for (const char* value : GetParam().values) {
        text = text.arg(value);
    }
    EXPECT_STREQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ChainedArgTest, testing::ValuesIn(orva_string_cases::chainedArgCases), rowName);

class MultiArgTest : public testing::TestWithParam<FillCase> {};

TEST_P(MultiArgTest, FillsInOnePass) {
    const std::vector<orva_string> values(GetParam().values.begin(), GetParam().values.end());
    const orva_string format(GetParam().format);
    EXPECT_STREQ(format.multiArg(values.data(), static_cast<int>(values.size())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MultiArgTest, testing::ValuesIn(orva_string_cases::multiArgCases), rowName);

// For the rows whose values bring no placeholder, one multiArg pass equals chained arg calls.
TEST(MultiArg, AgreesWithChainedArgWhenValuesHoldNoPlaceholder) {
    for (const FillCase& row : orva_string_cases::chainedArgCases) {
        SCOPED_TRACE(row.name);
        std::vector<orva_string> values(row.values.begin(), row.values.end());
        bool plainValues = true;
        for (const orva_string& value : values) {
            plainValues = plainValues && std::string(value.c_str()).find('%') == std::string::npos;
        }
        if (plainValues) {
            EXPECT_STREQ(orva_string(row.format).multiArg(values.data(), static_cast<int>(values.size())),
                         row.expected);
        }
    }
}

TEST(MultiArg, NullValuesOrNoCountLeaveTextUnchanged) {
    const orva_string format("%1 %2");
    const orva_string value("a");
    EXPECT_STREQ(format.multiArg(nullptr, 3), "%1 %2");
    EXPECT_STREQ(format.multiArg(&value, 0), "%1 %2");
    EXPECT_STREQ(format.multiArg(&value, -1), "%1 %2");
}

struct NumberFormCase {
    const char* name;
    int number;
    char fill;
    int width;
    int base;
    const char* expected;
};

class NumberFormTest : public testing::TestWithParam<NumberFormCase> {};

TEST_P(NumberFormTest, WritesNumber) {
    const NumberFormCase& row = GetParam();
    EXPECT_STREQ(orva_string(row.number, row.fill, row.width, row.base), row.expected);
    EXPECT_STREQ(orva_string("<%1>").arg(row.number, row.fill, row.width, row.base),
                 (std::string("<") + row.expected + ">").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormTest,
    testing::Values(
        NumberFormCase{"Zero", 0, 0, 0, 10, "0"}, NumberFormCase{"Positive", 1234, 0, 0, 10, "1234"},
        NumberFormCase{"Negative", -42, 0, 0, 10, "-42"}, NumberFormCase{"IntMax", INT_MAX, 0, 0, 10, "2147483647"},
        NumberFormCase{"IntMin", INT_MIN, 0, 0, 10, "-2147483648"}, NumberFormCase{"ZeroFilled", 7, '0', 3, 10, "007"},
        NumberFormCase{"BlankFilled", 42, ' ', 4, 10, "  42"}, NumberFormCase{"FillBeforeSign", -7, '0', 4, 10, "00-7"},
        NumberFormCase{"WidthBelowLength", 12345, '0', 2, 10, "12345"},
        NumberFormCase{"NoFillNoPadding", 42, 0, 5, 10, "42"}, NumberFormCase{"NegativeWidth", 42, '0', -5, 10, "42"},
        NumberFormCase{"Hexadecimal", 255, 0, 0, 16, "ff"}, NumberFormCase{"Binary", 5, 0, 0, 2, "101"},
        NumberFormCase{"Base36", 35, 0, 0, 36, "z"},
        NumberFormCase{"BinaryIntMin", INT_MIN, 0, 0, 2, "-10000000000000000000000000000000"},
        NumberFormCase{"BaseOneIsDecimal", 42, 0, 0, 1, "42"}, NumberFormCase{"Base37IsDecimal", 42, 0, 0, 37, "42"}),
    rowName);

struct SplitCase {
    const char* name;
    const char* text;
    const char* before;
    const char* after;
    int position;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsAtFirstSeparator) {
    orva_string before("stale");
    orva_string after("stale");
    EXPECT_EQ(orva_string(GetParam().text).split('=', before, after), GetParam().position);
    EXPECT_STREQ(before, GetParam().before);
    EXPECT_STREQ(after, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitTest,
                         testing::Values(SplitCase{"NameAndValue", "colour=red", "colour", "red", 6},
                                         SplitCase{"OnlyFirstSeparator", "a=b=c", "a", "b=c", 1},
                                         SplitCase{"NoSeparator", "value", "value", "", -1},
                                         SplitCase{"Empty", "", "", "", -1},
                                         SplitCase{"SeparatorFirst", "=x", "", "x", 0},
                                         SplitCase{"SeparatorLast", "x=", "x", "", 1},
                                         SplitCase{"SeparatorOnly", "=", "", "", 0}),
                         rowName);

TEST(Split, OutputMayBeTheStringItself) {
    orva_string text("key=value");
    orva_string rest;
    text.split('=', text, rest);
    EXPECT_STREQ(text, "key");
    EXPECT_STREQ(rest, "value");

    orva_string whole("no separator");
    orva_string head;
    whole.split('=', head, whole);
    EXPECT_STREQ(head, "no separator");
    EXPECT_STREQ(whole, "");
}

TEST(Split, NulSeparatorIsNeverFound) {
    orva_string before;
    orva_string after;
    EXPECT_EQ(orva_string("abc").split('\0', before, after), -1);
    EXPECT_STREQ(before, "abc");
}

// Every comparison form must pick the text comparison, never a pointer comparison
// through the implicit conversion to const char*.
TEST(Comparison, ComparesTextsCaseSensitively) {
    const orva_string text("Page_1");
    const orva_string same(std::string("Page_1").c_str());
    const orva_string other("page_1");
    const std::string buffer = "Page_1";

    EXPECT_TRUE(text == same);
    EXPECT_FALSE(text != same);
    EXPECT_TRUE(text != other);
    EXPECT_FALSE(text == other);
    EXPECT_TRUE(text == buffer.c_str());
    EXPECT_TRUE(buffer.c_str() == text);
    EXPECT_TRUE("Page_1" == text);
    EXPECT_TRUE(text == "Page_1");
    EXPECT_TRUE("page_1" != text);
    EXPECT_TRUE(text != "Page_2");
    EXPECT_FALSE(text == "Page_");
}

TEST(Comparison, NullTextIsEmpty) {
    const char* none = nullptr;
    EXPECT_TRUE(orva_string() == none);
    EXPECT_TRUE(none == orva_string(""));
    EXPECT_TRUE(orva_string("x") != none);
    EXPECT_FALSE(orva_string() == 0);
}

TEST(Construction, NullTextGivesEmptyText) {
    const orva_string fromNull(nullptr);
    EXPECT_TRUE(fromNull.isEmpty());
    EXPECT_EQ(fromNull.length(), 0);
    EXPECT_STREQ(fromNull.c_str(), "");

    orva_string assigned("x");
    assigned = static_cast<const char*>(nullptr);
    EXPECT_TRUE(assigned.isEmpty());
}

TEST(Construction, FromViewKeepsTheViewUpToANul) {
    const std::string_view text("return=all", 10);
    EXPECT_STREQ(orva_string(text.substr(0, 6)), "return");
    EXPECT_STREQ(orva_string(text.substr(7)), "all");
    EXPECT_TRUE(orva_string(std::string_view()).isEmpty());
    EXPECT_STREQ(orva_string(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(orva_string(std::string_view("ab\0cd", 5)).length(), 2);
}

TEST(Construction, CopiesAreIndependent) {
    orva_string original("abc");
    const orva_string copy(original);
    original += "d";
    EXPECT_STREQ(copy, "abc");
    EXPECT_STREQ(original, "abcd");
}

TEST(Assignment, FromOwnCharacters) {
    orva_string text("abcdef");
    text = text.c_str() + 2;
    EXPECT_STREQ(text, "cdef");
}

TEST(Concatenation, AllForms) {
    const orva_string left("Work");
    EXPECT_STREQ(left + orva_string("station"), "Workstation");
    EXPECT_STREQ(left + "station", "Workstation");
    EXPECT_STREQ("Studio " + left, "Studio Work");
    EXPECT_STREQ(left + static_cast<const char*>(nullptr), "Work");
    EXPECT_STREQ(static_cast<const char*>(nullptr) + left, "Work");
    // A temporary on the left: the chain gives the same text and leaves `left` alone.
    EXPECT_STREQ(left + "station" + " " + left + orva_string("!"), "Workstation Work!");
    EXPECT_STREQ(orva_string("a") + static_cast<const char*>(nullptr), "a");
    EXPECT_STREQ(left, "Work");

    orva_string grown("a");
    grown += grown;
    grown += grown.c_str();
    grown += static_cast<const char*>(nullptr);
    EXPECT_STREQ(grown, "aaaa");
    EXPECT_EQ(grown.length(), 4);
}

TEST(StartsWith, Prefixes) {
    const orva_string text("alm_1");
    EXPECT_TRUE(text.startsWith("alm_"));
    EXPECT_TRUE(text.startsWith(orva_string("alm_1")));
    EXPECT_TRUE(text.startsWith(""));
    EXPECT_TRUE(text.startsWith(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(text.startsWith("alm_12"));
    EXPECT_FALSE(text.startsWith("ALM_"));
    EXPECT_FALSE(orva_string().startsWith("a"));
}

TEST(Arg, NullValueFillsEmptyText) { EXPECT_STREQ(orva_string("[%1]").arg(static_cast<const char*>(nullptr)), "[]"); }

TEST(Arg, ReturnsCopyAndLeavesOriginal) {
    const orva_string format("%1");
    const orva_string filled = format.arg("x");
    EXPECT_STREQ(format, "%1");
    EXPECT_STREQ(filled, "x");
}

class HugeText : public testing::Test {
protected:
    static constexpr std::size_t size = 1 << 20;
    const std::string digits = std::string(size, '7');
};

TEST_F(HugeText, NumbersSaturate) {
    EXPECT_EQ(orva_string(digits.c_str()).toInt(), INT_MAX);
    EXPECT_EQ(orva_string(("x-" + digits).c_str()).firstInt(), INT_MIN);
    EXPECT_FALSE(orva_string(digits.c_str()) == 7);
}

TEST_F(HugeText, FillsEveryPlaceholder) {
    std::string format;
    for (std::size_t i = 0; i < size / 4; ++i) {
        format += "%1, ";
    }
    const orva_string filled = orva_string(format.c_str()).arg("ab");
    EXPECT_EQ(static_cast<std::size_t>(filled.length()), size);
    EXPECT_TRUE(filled.startsWith("ab, ab, "));
    EXPECT_STREQ(filled.c_str() + size - 4, "ab, ");
}

TEST_F(HugeText, InsertsHugeValue) {
    const orva_string filled = orva_string("<%1>").arg(digits.c_str());
    EXPECT_EQ(static_cast<std::size_t>(filled.length()), size + 2);
    EXPECT_STREQ(filled.c_str() + size, "7>");
}

TEST_F(HugeText, SplitsAtSeparatorInTheMiddle) {
    orva_string before;
    orva_string after;
    const orva_string text((digits + "=" + digits).c_str());
    EXPECT_EQ(text.split('=', before, after), static_cast<int>(size));
    EXPECT_EQ(before.length(), static_cast<int>(size));
    EXPECT_EQ(after.length(), static_cast<int>(size));
}

}  // namespace
