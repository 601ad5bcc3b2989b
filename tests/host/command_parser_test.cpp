#include "host/command_parser.h"

#include <gtest/gtest.h>

#include "tests/host/command_parser_cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/recording_host.h"
#include "tests/support/row_name.h"

namespace {

using command_parser_cases::BuilderCase;
using command_parser_cases::MalformedCase;

class BuilderTextParses : public ::testing::TestWithParam<BuilderCase> {};

// Every text the framework's builders send parses into the fields the builder was given.
TEST_P(BuilderTextParses, IntoTheBuilderArguments) {
    const BuilderCase& row = GetParam();
    const DebugCapture quiet;  // the over-long write's warning belongs to the framework's tests
    RecordingHost host;
    TestPanel panel(&host);
    row.build(panel);
    ASSERT_EQ(host.commands().size(), 1u);
    const std::string& text = host.commands()[0];
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* error = std::get_if<std::string>(&parsed);
    ASSERT_EQ(error, nullptr) << text << ": " << *error;
    const HostCommand& command = std::get<HostCommand>(parsed);
    EXPECT_EQ(command.kind, row.kind) << text;
    EXPECT_EQ(command.numbers, row.numbers) << text;
    EXPECT_EQ(command.texts, row.texts) << text;
    EXPECT_EQ(command.add, row.add) << text;
    EXPECT_EQ(command.property, row.property) << text;
    EXPECT_EQ(command.value, row.value) << text;
    EXPECT_EQ(commandLetters(command.kind), text.substr(0, 2));
}

INSTANTIATE_TEST_SUITE_P(Builders, BuilderTextParses, ::testing::ValuesIn(command_parser_cases::builderCases),
                         rowName);

TEST(CommandParser, TeardownHasNoFields) {
    RecordingHost host;
    { TestPanel panel(&host); }
    ASSERT_FALSE(host.commands().empty());
    const ParsedCommand parsed = parseHostCommand(host.commands().back());
    ASSERT_TRUE(std::holds_alternative<HostCommand>(parsed));
    EXPECT_EQ(std::get<HostCommand>(parsed).kind, CommandKind::Teardown);
}

class MalformedText : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedText, IsRefusedWithItsReason) {
    const MalformedCase& row = GetParam();
    const ParsedCommand parsed = parseHostCommand(row.text);
    const auto* error = std::get_if<std::string>(&parsed);
    ASSERT_NE(error, nullptr) << row.text.substr(0, 80);
    EXPECT_NE(error->find(row.reason), std::string::npos) << *error;
    EXPECT_LT(error->size(), 300u) << "an error quotes only the start of a huge text";
}

INSTANTIATE_TEST_SUITE_P(Texts, MalformedText, ::testing::ValuesIn(command_parser_cases::malformedCases),
                         rowName);

}  // namespace
