#include "host/operator_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tests/host/scratch_folder.h"
#include "tests/host/session_test_helpers.h"
#include "tests/support/row_name.h"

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

// A script read from a descriptor on the program's loop: a pipe, or a file (which the
// loop's poller cannot wait on, and reads at once).
enum class Input { Pipe, File };

struct ServedScriptCase {
    const char* name;
    Input input;
    bool serveAfterInput;
};

class ServedScriptTest : public OperatorInputTest, public ::testing::WithParamInterface<ServedScriptCase> {
protected:
    // A descriptor to read `text` from, its writing end already closed.
    int inputHolding(const std::string& text) {
        if (GetParam().input == Input::File) {
            const std::string path = folder.path() / "script";
            std::ofstream(path) << text;
            return open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        int ends[2];
        if (pipe(ends) != 0 || write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return -1;
        }
        close(ends[1]);
        return ends[0];
    }

    host_test::ScratchFolder folder{"served-script"};
    boost::asio::io_context io{1};
    Interruption interruption;
};

// The lines run in order, a last one without a line feed included; served on after the
// input ended, the loop keeps running until a signal, here one raised by the loop's
// own timer half a second after the script's end.
TEST_P(ServedScriptTest, RunsEveryLineAndServesOnOnlyWhenAsked) {
    const int input = inputHolding("wait 100\nwait soon\nwait 50");
    ASSERT_GE(input, 0);
    boost::asio::steady_timer signal(io, std::chrono::milliseconds(500));
    bool signalled = false;
    signal.async_wait([&](const boost::system::error_code& error) {
        if (!error) {
            signalled = true;
            interruption.raise(SIGTERM);
        }
    });
    const OperatorLoop loop{io, session, traced.trace, interruption};
    EXPECT_EQ(serveScript(loop, input, GetParam().serveAfterInput), 1);
    close(input);
    EXPECT_THAT(out.str(), HasSubstr("   0.100 script: line 2: wait: 'soon' is not a number"));
    EXPECT_EQ(session.now(), 150) << "the last line, without a line feed, ran";
    EXPECT_EQ(signalled, GetParam().serveAfterInput) << "served on after the input ended";
}

INSTANTIATE_TEST_SUITE_P(Table, ServedScriptTest,
                         ::testing::Values(ServedScriptCase{"PipeEndsTheRun", Input::Pipe, false},
                                           ServedScriptCase{"PipeServedOn", Input::Pipe, true},
                                           ServedScriptCase{"FileEndsTheRun", Input::File, false},
                                           ServedScriptCase{"FileServedOn", Input::File, true}),
                         rowName);

}  // namespace
