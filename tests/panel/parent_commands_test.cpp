// The parent's key/value protocol: setting and reading "myParam", the instance name,
// and the lists of events and commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/panel/parent_commands_cases.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::IsEmpty;

class ParentCommands : public PanelFixture, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(ParentCommands, Reply) {
    start();
    for (const char* message : GetParam().before) {
        parentMessage(message);
    }
    EXPECT_EQ(parentMessage(GetParam().message), GetParam().reply);
    // Parent messages never reach the host.
    EXPECT_THAT(takeCommands(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Messages, ParentCommands, ::testing::ValuesIn(parentCases), rowName);

}  // namespace
}  // namespace panel_test
