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

// Raises the interruption when timer 4 reaches the component, as a signal would.
struct SignalAtTimer final : Observer {
    unsigned interest() const override { return Traffic; }
    void observe(const Observation& observation) override {
        if (const auto* timer = std::get_if<TimerSent>(&observation.event); timer != nullptr && timer->timer == 4) {
            interruption.raise(SIGTERM);
        }
    }
    Interruption interruption;
};

// A signal cuts the running wait short where it came and ends the script there: the
// lines after it do not run, and what was due later stays queued.
TEST(ScriptInterruption, ASignalEndsTheWaitAndTheScript) {
    SessionOptions options = session_test::checkedInStudio();
    options.componentPath = ORVA_COMPONENT_PATH;
    session_test::TracedSession traced(options);
    HostSession& session = traced.session;
    ASSERT_FALSE(session.start());
    SignalAtTimer signal;
    session.subscribe(signal);
    std::istringstream script("press 20 Page_3\npress 3 StC_FL_On\nwait 86400000\npress 3 StC_FL_Off\n");
    EXPECT_EQ(runScript(script, session, traced.trace, &signal.interruption), 0);
    session.unsubscribe(signal);
    EXPECT_EQ(session.now(), 800);  // the resend timer's expiry
    EXPECT_THAT(traced.out.str(), Not(HasSubstr("StC_FL_Off")));
}

TEST_F(OperatorInputTest, AScriptStopsAtAnInterruptionBeforeItsFirstLine) {
    Interruption interruption;
    interruption.raise(SIGHUP);
    std::istringstream script("wait 100\n");
    EXPECT_EQ(runScript(script, session, traced.trace, &interruption), 0);
    EXPECT_EQ(session.now(), 0);
}

// A companion with a pipe of its own: once the script's line has run, a turn writes a
// byte to it, and the turn that takes the byte, which needs another wake of the loop,
// raises the interruption as a signal would.
struct PipeCompanion final : LoopCompanion {
    void descriptors(std::vector<pollfd>& wanted) override { wanted.push_back({ends[0], POLLIN, 0}); }
    void turn() override {
        char byte = 'x';
        if (session->now() == 100 && !written) {
            written = write(ends[1], &byte, 1) == 1;
        } else if (written && read(ends[0], &byte, 1) == 1) {
            interruption->raise(SIGTERM);
        }
    }
    HostSession* session = nullptr;
    Interruption* interruption = nullptr;
    int ends[2] = {-1, -1};
    bool written = false;
};

TEST_F(OperatorInputTest, ServingACompanionGoesOnAfterTheInputEnds) {
    Interruption interruption;
    PipeCompanion companion;
    companion.session = &session;
    companion.interruption = &interruption;
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(companion.ends), 0);
    ASSERT_EQ(write(input[1], "wait 100\nwait soon", 18), 18);
    close(input[1]);
    EXPECT_EQ(serveScript(input[0], session, traced.trace, interruption, companion), 1);
    EXPECT_THAT(out.str(), HasSubstr("script: line 2: wait: 'soon' is not a number")) << "a last line without a line feed";
    EXPECT_TRUE(interruption.raised()) << "the companion was served after the input ended";
    for (const int end : {input[0], companion.ends[0], companion.ends[1]}) {
        close(end);
    }
}

}  // namespace
