// The parent's key/value protocol: setting and reading "myParam", the instance name,
// and the lists of events and commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

using ::testing::IsEmpty;

struct ParentCase {
    const char* name;
    std::vector<const char*> before;  // messages sent first; their replies are not checked
    const char* message;              // may be null
    std::optional<std::string> reply;
};

const ParentCase parentCases[] = {
    {"ReturnAllBeforeAnySet", {}, "return=all", "myParam="},
    {"ReturnMyParamBeforeAnySet", {}, "return=myParam", "myParam="},
    {"SetGivesNoReply", {}, "myParam=abc", std::nullopt},
    {"ReturnAllAfterSet", {"myParam=abc"}, "return=all", "myParam=abc"},
    {"ReturnMyParamAfterSet", {"myParam=abc"}, "return=myParam", "myParam=abc"},
    {"LastSetWins", {"myParam=abc", "myParam=xyz"}, "return=all", "myParam=xyz"},
    {"SetWithoutValueEmpties", {"myParam=abc", "myParam"}, "return=all", "myParam="},
    {"DottedKeyStillSets", {"myParam.x=5"}, "return=all", "myParam=5"},
    {"ValueKeptWhole", {"myParam= a=b.c "}, "return=myParam", "myParam= a=b.c "},
    {"PlaceholderInValueKept", {"myParam=%1%2"}, "return=myParam", "myParam=%1%2"},
    {"ReturnOtherValue", {"myParam=abc"}, "return=instance", std::nullopt},
    {"ReturnWithoutValue", {"myParam=abc"}, "return", std::nullopt},
    {"ReturnIsCaseSensitive", {"myParam=abc"}, "return=All", std::nullopt},
    {"InstanceGivesNoReply", {}, "instance=Studio", std::nullopt},
    {"InstanceLeavesMyParam", {"myParam=abc", "instance=Studio"}, "return=all", "myParam=abc"},
    {"Events", {}, "_events", "notify=*"},
    {"EventsWithValue", {}, "_events.list=x", "notify=*"},
    {"Commands", {}, "_commands", "myParam=[value]"},
    {"CommandsWithValue", {}, "_commands=all", "myParam=[value]"},
    {"UnknownKey", {}, "MyParam=abc", std::nullopt},
    {"UnknownKeyChangesNothing", {"MyParam=abc"}, "return=all", "myParam="},
    {"EmptyText", {}, "", std::nullopt},
    {"NullText", {}, nullptr, std::nullopt},
};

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

INSTANTIATE_TEST_SUITE_P(Messages, ParentCommands, ::testing::ValuesIn(parentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel_test
