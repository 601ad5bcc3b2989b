// The diff a test author reads when the commands differ: which lines, on which side,
// with how much around them.
#include "testing/line_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using orva::testing::commandDiff;

struct DiffCase {
    const char* name;
    std::vector<std::string> expected, sent;
    std::string diff;
};

const std::vector<std::string> five = {"PI '1' 'a'", "PS '1' 'a'", "IR 101 1 1", "IP 101 1 1", "ET 1 500"};

std::vector<std::string> with(std::vector<std::string> lines, std::size_t at, const std::string& line) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return lines;
}
std::vector<std::string> without(std::vector<std::string> lines, std::size_t at) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    return lines;
}
std::vector<std::string> numbered(const char* stem, int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) {
        lines.push_back(stem + std::to_string(k));
    }
    return lines;
}

const DiffCase diffCases[] = {
    {"Equal", five, five, ""},
    {"BothEmpty", {}, {}, ""},
    {"OneChanged", five,
     [] {
         auto s = five;
         s[2] = "IR 101 2 2";
         return s;
     }(),
     "5 commands expected, 5 sent; the first differences (- expected, + sent):\n"
     "      1  PI '1' 'a'\n"
     "      2  PS '1' 'a'\n"
     "-     3  IR 101 1 1\n"
     "+     3  IR 101 2 2\n"
     "      4  IP 101 1 1\n"
     "      5  ET 1 500\n"},
    {"OneMissing", five, without(five, 0),
     "5 commands expected, 4 sent; the first differences (- expected, + sent):\n"
     "-     1  PI '1' 'a'\n"
     "      2  PS '1' 'a'\n"
     "      3  IR 101 1 1\n"},
    {"OneExtraAtTheEnd", five, with(five, 5, "AS"),
     "5 commands expected, 6 sent; the first differences (- expected, + sent):\n"
     "      4  IP 101 1 1\n"
     "      5  ET 1 500\n"
     "+     6  AS\n"},
    {"NothingSent",
     {"AS"},
     {},
     "1 commands expected, 0 sent; the first differences (- expected, + sent):\n"
     "-     1  AS\n"},
    {"LaterDifferencesAreAnnounced", numbered("ET ", 20),
     [] {
         auto s = numbered("ET ", 20);
         s[1] = "x";
         s[15] = "y";
         return s;
     }(),
     "20 commands expected, 20 sent; the first differences (- expected, + sent):\n"
     "      1  ET 1\n"
     "-     2  ET 2\n"
     "+     2  x\n"
     "      3  ET 3\n"
     "      4  ET 4\n"
     "   ... and more differences after these\n"},
};

class CommandDiffTest : public testing::TestWithParam<DiffCase> {};

TEST_P(CommandDiffTest, ShowsTheFirstDifferences) {
    EXPECT_EQ(commandDiff(GetParam().expected, GetParam().sent), GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(Lists, CommandDiffTest, testing::ValuesIn(diffCases), rowName);

// However long the lists, the hunk holds at most the changes it may show.
TEST(LineDiffTest, StopsAfterItsChanges) {
    const auto hunk = orva::testing::diffLines(numbered("a", 3000), numbered("b", 3000), 2, 12);
    EXPECT_EQ(hunk.lines.size(), 12u);
    EXPECT_TRUE(hunk.more);
}

}  // namespace
