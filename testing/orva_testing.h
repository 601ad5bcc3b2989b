// orva::testing, the kit for testing a component: the whole of it in one include.
//
//   find_package(orva_framework REQUIRED COMPONENTS testing)
//   target_link_libraries(my_component_test PRIVATE orva::testing GTest::gtest_main)
//
// Testing one button of a component built as a library:
//
//   #include <testing/orva_testing.h>
//
//   class GoButton : public orva::testing::ComponentTest {};
//
//   TEST_F(GoButton, WritesTheSlotAndStartsTheTimer) {
//       session.host().setReply("SD 'StC TX State'", "101 1");     // a canned reply
//       ASSERT_TRUE(session.startLibrary("libminimal_component.so", "panels"));
//       session.takeCommands();                                   // start-up, not tested here
//       session.press("1", "Go");
//       EXPECT_TRUE(orva::testing::sentExactly(session.takeCommands(), {"IW 101 '1' 1 1", "ET 1 500"}));
//       session.advance(500);                                     // timer 1 expires
//       EXPECT_TRUE(orva::testing::sentExactly(session.takeCommands(), {"ET 1", "IW 101 '0' 1 1"}));
//   }
//
// Every reply the component keeps, hands back twice or never had, and every malformed
// command, fails the test by itself. The parts:
//   events.h             the typed events: Button, Revertive, Parent, TimerExpiry, Destroy
//   test_host.h          the host side: commands as texts and typed, canned replies, the checks
//   virtual_clock.h      the test's time and the component's timers on it
//   component_session.h  the host fixture: a component from a library, a factory or a class
//   line_diff.h          the readable diff of expected and sent commands
//   google_test.h        the same on GoogleTest: ComponentTest, RecordingHost, sentExactly
// All but google_test.h are standard library only (target orva::testing_core).
#pragma once

#include "testing/component_session.h"
#include "testing/events.h"
#include "testing/google_test.h"
#include "testing/line_diff.h"
#include "testing/test_host.h"
#include "testing/virtual_clock.h"
