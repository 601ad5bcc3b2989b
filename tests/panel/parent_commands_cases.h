// The parent-message table: the messages sent first, the one under test and its reply.
// Shared by parent_commands_test.cpp and the fuzz seed writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace panel_test {

struct ParentCase {
    const char* name;
    std::vector<const char*> before;  // messages sent first; their replies are not checked
    const char* message;              // may be null
    std::optional<std::string> reply;
};

inline const ParentCase parentCases[] = {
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

}  // namespace panel_test
