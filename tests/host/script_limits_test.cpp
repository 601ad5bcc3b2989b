// The limits of a line and a word, through the interpreter that every front end uses.
#include "host/script_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/script_interpreter.h"
#include "tests/host/session_test_helpers.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using ::testing::HasSubstr;
using ::testing::Not;

struct LongLine {
    const char* name;
    std::function<std::string()> line;
    const char* failure;  // a piece of it
    bool limit;           // whether the failure is the limit's
};

const LongLine longLines[] = {
    {"LineAtTheLineLimit",
     [] {
         std::string line = "# a comment";
         line.resize(maxScriptLine, ' ');
         return line;
     },
     "", false},
    {"CommentOverTheLineLimit", [] { return "#" + std::string(maxScriptLine, 'x'); },
     "the line has 65537 bytes, more than the 65536 a line may have; nothing was run", true},
    {"TenMegabyteWord", [] { return std::string(10 << 20, 'w'); }, "the line has 10485760 bytes", true},
    {"WordAtTheWordLimit", [] { return "wait " + std::string(maxScriptWord, '9'); }, "wait: '9999", false},
    {"WordOverTheWordLimit", [] { return "wait 1 " + std::string(maxScriptWord + 1, '9'); },
     "word 3 has 4097 bytes, more than the 4096 a word may have; nothing was run", true},
    {"QuotedWordOverTheWordLimit", [] { return "parent \"" + std::string(maxScriptWord, ' ') + "x\""; },
     "word 2 has 4097 bytes", true},
};

class ScriptLimits : public ::testing::TestWithParam<LongLine> {
protected:
    HostSession session{session_test::checkedInStudio()};
    ScriptInterpreter interpreter{session};
};

TEST_P(ScriptLimits, RefuseALongLineOrWordWhole) {
    const LineResult result = interpreter.execute(GetParam().line());
    if (*GetParam().failure == 0) {
        EXPECT_FALSE(result.failure) << *result.failure;
        return;
    }
    ASSERT_TRUE(result.failure);
    EXPECT_THAT(*result.failure, HasSubstr(GetParam().failure));
    if (!GetParam().limit) {
        EXPECT_THAT(*result.failure, Not(HasSubstr("may have")));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptLimits, ::testing::ValuesIn(longLines), rowName);

}  // namespace
