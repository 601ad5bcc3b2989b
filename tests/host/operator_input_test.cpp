#include "host/operator_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A session without a component: enough for lines that need none.
class OperatorInputTest : public ::testing::Test {
protected:
    static SessionOptions options() {
        SessionOptions options;
        options.panelFolder = ORVA_SOURCE_ROOT "/panels";
        options.configFolder = ORVA_SOURCE_ROOT "/config";
        options.virtualTime = true;
        return options;
    }

    std::ostringstream out;
    HostSession session{out, options()};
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

}  // namespace
