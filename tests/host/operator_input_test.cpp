#include "host/operator_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

#include "tests/host/session_test_helpers.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace orva::host;

// A session without a component: enough for lines that need none.
class OperatorInputTest : public ::testing::Test {
protected:
    session_test::TracedSession traced{session_test::checkedInStudio()};
    std::ostringstream& out = traced.out;
    HostSession& session = traced.session;
};

TEST_F(OperatorInputTest, AScriptGoesOnAfterAFailingLineAndNamesItsNumber) {
    std::istringstream script("# lights\nwait 100\nwait soon\n\njump\nwait 200\n");
    EXPECT_EQ(runScript(script, session, traced.trace), 2);
    EXPECT_THAT(out.str(), HasSubstr("   0.100 script: line 3: wait: 'soon' is not a number"));
    EXPECT_THAT(out.str(), HasSubstr("   0.100 script: line 5: unknown command 'jump'"));
    EXPECT_EQ(session.now(), 300);
}

TEST_F(OperatorInputTest, AScriptStopsAtQuit) {
    std::istringstream script("wait 100\nquit\nwait soon\n");
    EXPECT_EQ(runScript(script, session, traced.trace), 0);
    EXPECT_THAT(out.str(), Not(HasSubstr("soon")));
    EXPECT_EQ(session.now(), 100);
}

TEST_F(OperatorInputTest, TheConsoleRunsALastLineWithoutALineFeed) {
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], "wait 100\nwait 200", 17), 17);
    close(input[1]);
    const volatile std::sig_atomic_t stop = 0;
    EXPECT_EQ(runConsole(input[0], session, traced.trace, stop), 0);
    close(input[0]);
    EXPECT_EQ(session.now(), 300);
}

// Prints a line through the trace when the studio's GPI input 40 follows its output,
// as a late event on the real clock does, and then types "quit".
struct LateLine final : Observer {
    unsigned interest() const override { return Devices; }
    void observe(const Observation& observation) override {
        const auto* change = std::get_if<DeviceChanged>(&observation.event);
        if (change != nullptr && change->state.index == 40) {
            trace->observe({observation.time, Diagnostic{"late"}});
            ASSERT_EQ(write(typing, "quit\n", 5), 5);
        }
    }
    TextTrace* trace = nullptr;
    int typing = -1;
};

// On the real clock the console prompts again after what was printed while it waited,
// and that starts on a line of its own. The late event itself types "quit".
TEST(Console, PromptsAgainAfterOutputWhileWaiting) {
    SessionOptions options = session_test::checkedInStudio();
    options.virtualTime = false;
    session_test::TracedSession traced(options);
    HostSession& session = traced.session;
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    LateLine late;
    late.trace = &traced.trace;
    late.typing = input[1];
    session.subscribe(late);
    ASSERT_FALSE(session.gpi(14, true));  // input 40 follows 150 ms later
    const volatile std::sig_atomic_t stop = 0;
    EXPECT_EQ(runConsole(input[0], session, traced.trace, stop), 0);
    session.unsubscribe(late);
    close(input[0]);
    close(input[1]);
    EXPECT_THAT(traced.out.str(), ::testing::MatchesRegex("orva> \n *[0-9]+[.][0-9]{3} host: late\norva> "));
}

}  // namespace
