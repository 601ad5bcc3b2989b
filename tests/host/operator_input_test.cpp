#include "host/operator_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

#include "tests/host/session_test_helpers.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A session without a component: enough for lines that need none.
class OperatorInputTest : public ::testing::Test {
protected:
    std::ostringstream out;
    HostSession session{out, session_test::checkedInStudio()};
    ScriptInterpreter interpreter{session};
};

TEST_F(OperatorInputTest, AScriptGoesOnAfterAFailingLineAndNamesItsNumber) {
    std::istringstream script("# lights\nwait 100\nwait soon\n\njump\nwait 200\n");
    EXPECT_EQ(runScript(script, interpreter, session.log()), 2);
    EXPECT_THAT(out.str(), HasSubstr("   0.100 script: line 3: wait: 'soon' is not a number"));
    EXPECT_THAT(out.str(), HasSubstr("   0.100 script: line 5: unknown command 'jump'"));
    EXPECT_EQ(session.loop().now(), 300);
}

TEST_F(OperatorInputTest, AScriptStopsAtQuit) {
    std::istringstream script("wait 100\nquit\nwait soon\n");
    EXPECT_EQ(runScript(script, interpreter, session.log()), 0);
    EXPECT_THAT(out.str(), Not(HasSubstr("soon")));
    EXPECT_EQ(session.loop().now(), 100);
}

TEST_F(OperatorInputTest, TheConsoleRunsALastLineWithoutALineFeed) {
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], "wait 100\nwait 200", 17), 17);
    close(input[1]);
    const volatile std::sig_atomic_t stop = 0;
    EXPECT_EQ(runConsole(input[0], interpreter, session, stop), 0);
    close(input[0]);
    EXPECT_EQ(session.loop().now(), 300);
}

// On the real clock the console prompts again after what was printed while it waited,
// and that starts on a line of its own. The late event itself types "quit".
TEST(Console, PromptsAgainAfterOutputWhileWaiting) {
    SessionOptions options = session_test::checkedInStudio();
    options.virtualTime = false;
    std::ostringstream out;
    HostSession session(out, options);
    ScriptInterpreter interpreter(session);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    session.loop().schedule(20, [&] {
        session.log().diagnostic("late");
        ASSERT_EQ(write(input[1], "quit\n", 5), 5);
    });
    const volatile std::sig_atomic_t stop = 0;
    EXPECT_EQ(runConsole(input[0], interpreter, session, stop), 0);
    close(input[0]);
    close(input[1]);
    EXPECT_THAT(out.str(), ::testing::MatchesRegex("orva> \n *[0-9]+[.][0-9]{3} host: late\norva> "));
}

}  // namespace
