/*
 * Runs the shared tables of texts through parseHostCommand, whose result holds either a
 * HostCommand or an error string. Builder texts are caught by a recording host and must also come
 * back unchanged from commandText; written texts need only give the right command, and malformed
 * ones an error with the expected piece. The other tests hold the parser and its grammar against
 * separate references: the careful pass, a list of command letters, fixed usage strings and the
 * README's table. Parsed commands view the text they came from, so a text stays in a string, a row
 * or the host while its command is read.
 */
#include "host/command_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/internal/careful_command_parser.h"
#include "testing/google_test.h"
#include "tests/host/command_parser_cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/row_name.h"

namespace {

using command_parser_cases::BuilderCase;
using command_parser_cases::MalformedCase;
using command_parser_cases::WrittenCase;
using namespace orva::host;

class BuilderTextParses : public ::testing::TestWithParam<BuilderCase> {};

// Every text the framework's builders send parses into the fields the builder was given,
// and the grammar writes the command back as the same text.
TEST_P(BuilderTextParses, IntoTheBuilderArguments) {
    const BuilderCase& row = GetParam();
    const DebugCapture quiet;  // the over-long write's warning belongs to the framework's tests
    // Declared before the panel so that it outlives it: the panel's destructor still sends a
    // teardown command to this host.
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    row.build(panel);
    // The panel is still alive here, so its teardown is not in the list yet. A text sent while
    // constructing the panel would fail this as well.
    ASSERT_EQ(host.commands().size(), 1u);
    const std::string text = host.commands()[0];
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* error = std::get_if<std::string>(&parsed);
    // Ends the test on an error, so the std::get below cannot throw. The message is evaluated only
    // on failure, which is when error is not null and may be dereferenced.
    ASSERT_EQ(error, nullptr) << text << ": " << *error;
    const HostCommand& command = std::get<HostCommand>(parsed);
    EXPECT_TRUE(command == row.command) << text << " parsed as " << commandText(command);
    EXPECT_EQ(commandLetters(command), text.substr(0, 2));
    // Covers what comparing fields leaves open, namely the spelling: for timerStart(4, 0) the
    // missing period must be written in the very form the builder sent.
    EXPECT_EQ(commandText(command), text);
}

INSTANTIATE_TEST_SUITE_P(Builders, BuilderTextParses, ::testing::ValuesIn(command_parser_cases::builderCases), rowName);

class WrittenTextParses : public ::testing::TestWithParam<WrittenCase> {};

// Nothing is written back here, because the command cannot recall its spelling: "RU 007" leaves
// just the number 7.
TEST_P(WrittenTextParses, IntoItsCommand) {
    const WrittenCase& row = GetParam();
    const ParsedCommand parsed = parseHostCommand(row.text);
    const auto* error = std::get_if<std::string>(&parsed);
    ASSERT_EQ(error, nullptr) << row.text << ": " << *error;
    EXPECT_TRUE(std::get<HostCommand>(parsed) == row.command)
        << row.text << " parsed as " << commandText(std::get<HostCommand>(parsed));
}

INSTANTIATE_TEST_SUITE_P(Written, WrittenTextParses, ::testing::ValuesIn(command_parser_cases::writtenCases), rowName);

// The quick pass reads every text of the tables as its reference, the careful pass, does:
// the same command or the same error.
TEST(CommandParser, TheQuickPassReadsEveryTextAsTheCarefulPass) {
    std::vector<std::string> texts;
    {
        const DebugCapture quiet;  // the over-long write's warning belongs to the framework's tests
        for (const BuilderCase& row : command_parser_cases::builderCases) {
            orva::testing::RecordingHost host;
            TestPanel panel(&host);
            row.build(panel);
            // Copied, since the host ends with this iteration. at(0) throws if the builder sent
            // nothing, which fails the test instead of reading past the list.
            texts.push_back(host.commands().at(0));
        }
    }
    for (const WrittenCase& row : command_parser_cases::writtenCases) {
        texts.push_back(row.text);
    }
    for (const MalformedCase& row : command_parser_cases::malformedCases) {
        texts.push_back(row.text);
    }
    for (const std::string& text : texts) {
        // An EXPECT, so one differing text does not hide the later ones; the message is cut to 80
        // characters to keep the huge row out of the output.
        EXPECT_TRUE(parseHostCommand(text) == orva::host::detail::parseHostCommandCarefully(text))
            << text.substr(0, 80);
    }
}

// The panel lives only within the inner braces, so its destructor has sent the teardown before the
// host's list is read, and back() is that last text.
TEST(CommandParser, TeardownHasNoFields) {
    orva::testing::RecordingHost host;
    { TestPanel panel(&host); }
    ASSERT_FALSE(host.commands().empty());
    const ParsedCommand parsed = parseHostCommand(host.commands().back());
    ASSERT_TRUE(std::holds_alternative<HostCommand>(parsed));
    EXPECT_TRUE(std::holds_alternative<Teardown>(std::get<HostCommand>(parsed)));
}

struct UsageCase {
    const char* name;
    // Rows give a default-constructed command, since the usage depends on its type and not on its
    // values.
    HostCommand command;
    const char* usage;
};

class CommandUsage : public ::testing::TestWithParam<UsageCase> {};

// The usage in the field-count errors comes from the grammar, one form per field kind.
TEST_P(CommandUsage, NamesEachFieldInItsForm) { EXPECT_EQ(commandUsage(GetParam().command), GetParam().usage); }

INSTANTIATE_TEST_SUITE_P(Commands, CommandUsage,
                         ::testing::Values(UsageCase{"RegisterTakesAdd", GpiRegister{}, "GR device first last ['ADD']"},
                                           UsageCase{"TextsQuoted", InfoWrite{}, "IW device 'value' index flag"},
                                           UsageCase{"OptionalNumber", Timer{}, "ET timer [period]"},
                                           UsageCase{"OptionalText", PanelInit{}, "PI 'panel' 'file' ['extra']"},
                                           UsageCase{"Assignment", TextPut{}, "TP 'property=value' 'panel' 'control'"},
                                           UsageCase{"NoFields", Teardown{}, "AS"}),
                         rowName);

// Every pair of upper-case letters reaches the command that has them, and no other pair
// reaches any: the letters of the protocol's commands, as the component's documentation
// lists them.
TEST(CommandParser, DispatchesEveryPairOfLettersToItsCommand) {
    // Written out by hand rather than drawn from the grammar, so that a lost or changed pair shows
    // up. A new command needs its letters added here.
    const std::set<std::string> commands = {"RR", "IR", "GR", "RP", "IP", "GP", "RU", "IU", "GU", "IW", "GS",
                                            "ET", "PI", "PS", "PR", "TP", "CE", "CD", "SD", "XI", "TG", "AS"};
    for (char first = 'A'; first <= 'Z'; ++first) {
        for (char second = 'A'; second <= 'Z'; ++second) {
            // Braces make a string of these two characters; parentheses would take the first as a
            // repeat count.
            const std::string letters{first, second};
            const ParsedCommand parsed = parseHostCommand(letters);
            // Letters alone are a whole command only where no field is required, as with "AS". The
            // others fail on their field count, and that error still tells which command was
            // reached.
            if (const auto* command = std::get_if<HostCommand>(&parsed)) {
                EXPECT_EQ(commandLetters(*command), letters);
                EXPECT_TRUE(commands.contains(letters)) << letters;
                continue;
            }
            const std::string& error = std::get<std::string>(parsed);
            if (commands.contains(letters)) {
                // Nine characters are the two letters and the seven of " takes ".
                EXPECT_EQ(error.substr(0, 9), letters + " takes ") << error;
            } else {
                EXPECT_EQ(error, "unknown command '" + letters + "'");
            }
        }
    }
}

// The README's table of commands states each command's fields as the grammar does.
TEST(CommandParser, TheReadmeStatesEachCommandsFieldsAsTheGrammar) {
    // If the file cannot be opened, no rows are gathered and each command then fails as having no
    // row.
    std::ifstream readme(ORVA_SOURCE_ROOT "/README.md");
    std::vector<std::string> rows;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("| `")) {
            rows.push_back(line);
        }
    }
    const auto check = [&](const HostCommand& command) {
        const std::string letters(commandLetters(command));
        const std::string usage = commandUsage(command);
        // Skips the letters and the space after them: "IW device 'value' index flag" leaves
        // "device 'value' index flag". A command without fields has a usage of just two
        // characters, and substr(3) would throw on it.
        const std::string fields = usage.size() > 2 ? usage.substr(3) : "";
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& each) {
            // Looks only in the first cell, with the backticks included, so letters mentioned in a
            // later cell do not match.
            return each.substr(0, each.find(" | ")).find("`" + letters + "`") != std::string::npos;
        });
        ASSERT_NE(row, rows.end()) << letters << " has no row in the README";
        // The second cell, "| device first last |", without its blanks.
        const std::size_t start = row->find(" | ") + 3;
        // An empty cell written "| |" gives length 0, because start already lies on the closing
        // bar.
        std::string cell = row->substr(start, row->find('|', start) - start);
        while (!cell.empty() && cell.back() == ' ') {
            cell.pop_back();
        }
        EXPECT_EQ(cell, fields) << *row;
    };
    // Makes a default command for each alternative of the variant by its index, so a newly added
    // command is checked without a change here. A failed ASSERT inside check returns from that one
    // call, and the rest still run.
    [&]<std::size_t... I>(std::index_sequence<I...>) { (check(HostCommand(std::in_place_index<I>)), ...); }
    (std::make_index_sequence<std::variant_size_v<HostCommand>>{});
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

INSTANTIATE_TEST_SUITE_P(Texts, MalformedText, ::testing::ValuesIn(command_parser_cases::malformedCases), rowName);

}  // namespace
