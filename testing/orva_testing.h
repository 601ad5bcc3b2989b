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
// The same button against orva-host's simulated studio, built from a studio.xml: the
// lookup is answered from its instances, the write reaches the driver, and the slot's
// revertive comes back to the component after the press, as orva-host delivers it:
//
//   TEST_F(GoButton, WritesTheDriversSlot) {
//       ASSERT_TRUE(session.useStudio("config"));                 // config/studio.xml
//       ASSERT_TRUE(session.startLibrary("libminimal_component.so", "panels"));
//       session.takeCommands();
//       session.press("1", "Go");
//       EXPECT_TRUE(orva::testing::sentExactly(session.takeCommands(),
//                                              {"IW 101 '1' 1 1", "ET 1 500", "TP 'text=1' '1' 'Status'"}));
//       EXPECT_EQ(session.studio().slotText(101, 1), "1");
//   }
//
// Every reply the component keeps, hands back twice or never had, and every malformed
// command, fails the test by itself. The parts:
//   events.h             the typed events: Button, Revertive, Parent, TimerExpiry, Destroy
//   test_host.h          the host side: commands as texts and typed, canned replies, the checks
//   component_session.h  the host fixture: a component from a library, a factory or a class,
//                        on orva-host's event loop and virtual clock (its timers)
//   simulated_studio.h   orva-host's simulated studio in a session: devices, the operator
//   line_diff.h          the readable diff of expected and sent commands
//   google_test.h        the same on GoogleTest: ComponentTest, RecordingHost, sentExactly
// All but google_test.h need no test framework (target orva::testing_core).
#pragma once

#include "testing/component_session.h"
#include "testing/events.h"
#include "testing/google_test.h"
#include "testing/line_diff.h"
#include "testing/simulated_studio.h"
#include "testing/test_host.h"
