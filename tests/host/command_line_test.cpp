#include "host/command_line.h"

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orva_version.h"
#include "tests/support/row_name.h"

namespace orva::host {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct CommandLineCase {
    const char* name;
    std::vector<std::string> words;  // after the program's name
    std::optional<int> status;       // nothing: the program goes on
    std::string out;                 // a part of what goes to standard output
    std::string error;               // a part of what goes to standard error ("" for nothing at all)
};

const std::string usage = " (orva-host --help lists the options)\n";

const CommandLineCase cases[] = {
    {"NothingGoesOn", {}, std::nullopt, "", ""},
    {"GoodNumberGoesOn", {"--workstation", "12", "--virtual-time"}, std::nullopt, "", ""},
    {"Version", {"--version"}, 0, std::string("orva-host ") + releaseVersion + "\n", ""},
    {"Help", {"--help"}, 0, "--virtual-time", ""},
    {"MistypedOptionIsSuggested",
     {"--virtaul-time"},
     2,
     "",
     "orva-host: unknown option '--virtaul-time'; did you mean '--virtual-time'?" + usage},
    {"MistypedOptionWithValue",
     {"--worksation=3"},
     2,
     "",
     "orva-host: unknown option '--worksation'; did you mean '--workstation'?" + usage},
    {"FarOptionHasNoSuggestion", {"--colour"}, 2, "", "orva-host: unknown option '--colour'" + usage},
    {"StrayArgument", {"extra"}, 2, "", "orva-host: unexpected argument 'extra'" + usage},
    {"NotANumber",
     {"--workstation", "abc"},
     2,
     "",
     "orva-host: --workstation: 'abc' is not a whole number from 0 to 65535" + usage},
    {"NumberWithTail", {"--workstation", "3x"}, 2, "", "'3x' is not a whole number from 0 to 65535"},
    {"NumberAboveRange", {"--workstation", "65536"}, 2, "", "'65536' is not a whole number from 0 to 65535"},
    {"NegativeNumber", {"--workstation", "-1"}, 2, "", "'-1' is not a whole number"},
    {"MissingValue", {"--workstation"}, 2, "", "orva-host: --workstation"},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SpeaksInTheProgramsWords) {
    const CommandLineCase& row = GetParam();
    CLI::App app{"orva-host: test"};
    int workstation = 0;
    bool virtualTime = false;
    app.add_option("--workstation", workstation, "workstation number")->check(wholeNumberFrom(0, 65535));
    app.add_flag("--virtual-time", virtualTime, "jump the clock");
    addVersionFlag(app, "orva-host");
    std::vector<const char*> argv{"orva-host"};
    for (const std::string& word : row.words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out;
    std::ostringstream error;
    EXPECT_EQ(parseCommandLine(app, static_cast<int>(argv.size()), argv.data(), "orva-host", out, error), row.status);
    EXPECT_THAT(out.str(), HasSubstr(row.out));
    if (row.error.empty()) {
        EXPECT_EQ(error.str(), "");
    } else {
        EXPECT_THAT(error.str(), HasSubstr(row.error));
        EXPECT_THAT(error.str(), Not(HasSubstr("Value ")));  // none of the parser's own words
    }
}

TEST(CommandLineTest, GivesTheValues) {
    CLI::App app{"orva-host: test"};
    int workstation = 0;
    app.add_option("--workstation", workstation, "workstation number")->check(wholeNumberFrom(0, 65535));
    const char* argv[] = {"orva-host", "--workstation", "65535"};
    std::ostringstream out;
    std::ostringstream error;
    EXPECT_EQ(parseCommandLine(app, 3, argv, "orva-host", out, error), std::nullopt);
    EXPECT_EQ(workstation, 65535);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(cases), rowName);

}  // namespace
}  // namespace orva::host
