#include "tests/validate/every_command.h"

#include <set>
#include <variant>

#include <gtest/gtest.h>

#include "host/command_parser.h"

namespace {

// The every_command build of the faulty component must send every kind but "AS", or
// the validator's test of it would miss the kinds left out.
TEST(EveryCommand, ParsesAndCoversEveryKindButTeardown) {
    std::set<std::size_t> kinds;
    for (const char* text : everyCommand) {
        const orva::host::ParsedCommand parsed = orva::host::parseHostCommand(text);
        const auto* command = std::get_if<orva::host::HostCommand>(&parsed);
        ASSERT_NE(command, nullptr) << text << ": " << std::get<std::string>(parsed);
        kinds.insert(command->index());
    }
    kinds.insert(orva::host::HostCommand(orva::host::Teardown{}).index());
    EXPECT_EQ(kinds.size(), std::variant_size_v<orva::host::HostCommand>);
}

}  // namespace
