// The kit on GoogleTest: every problem the host or session finds is a test failure, and
// a readable diff when the commands differ.
//
//   class MinimalPanelTest : public orva::testing::ComponentTest {};
//
//   TEST_F(MinimalPanelTest, GoWritesTheSlotAndStartsTheTimer) {
//       session.host().setReply("SD 'StC TX State'", "101 1");
//       ASSERT_TRUE(session.startLibrary(MINIMAL_COMPONENT, "panels"));
//       session.takeCommands();
//       session.press("1", "Go");
//       EXPECT_TRUE(orva::testing::sentExactly(session.takeCommands(), {"IW 101 '1' 1 1", "ET 1 500"}));
//   }
//
// sentExactly fails with commandDiff's text (line_diff.h):
//   2 commands expected, 2 sent; the first differences (- expected, + sent):
//         1  IW 101 '1' 1 1
//   -     2  ET 1 500
//   +     2  ET 1 600
//
// The test's thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/component_session.h"
#include "testing/test_host.h"

namespace orva::testing {

// A sink that makes each problem a non-fatal failure of the running test.
ProblemSink googleTestFailures();

::testing::AssertionResult sentExactly(const std::vector<std::string>& sent, const std::vector<std::string>& expected);

// A TestHost whose problems fail the test.
class RecordingHost : public TestHost {
public:
    RecordingHost() : TestHost(googleTestFailures()) {}
};

// The host fixture: one ComponentSession whose problems fail the test.
class ComponentTest : public ::testing::Test {
protected:
    ComponentSession session{googleTestFailures()};
};

}  // namespace orva::testing
