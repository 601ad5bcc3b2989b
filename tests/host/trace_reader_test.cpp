// The replay's reader: each kind of traffic line read back typed, the lines it leaves
// out, and every line it cannot use named by its number.
#include "host/trace_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using namespace orva::host;

// One line of a trace and what it must be read as: the time in milliseconds and the typed event.
// The name labels the row in the test's output, so it has to be unique within its table.
struct ReadCase {
    const char* name;
    std::string line;
    std::int64_t time;
    ObservedEvent event;
};

// Several rows settle where a line is split. In ArrowInsideAQuery the first arrow belongs to the
// quoted query and the last one starts the reply. In ArrowInACommand the text after the arrow goes
// on past none, so there is no reply at all. ButtonWithPayload splits at the first equals sign,
// giving the key value and the value a=b. LineFeedInACommand holds a backslash and an n in the
// line, which must come back as one real line feed.
const ReadCase readCases[] = {
    {"Command", "   0.000 comp>host GS 301 14 1 1", 0, ComponentCommand{"GS 301 14 1 1", false, std::nullopt}},
    {"QueryWithReply", "   0.000 comp>host SD 'StC TX State' -> \"101 1\"", 0,
     ComponentCommand{"SD 'StC TX State'", true, "101 1"}},
    {"QueryWithoutReply", "   1.250 comp>host TG '1' 'WS_ID' 'text' -> none", 1250,
     ComponentCommand{"TG '1' 'WS_ID' 'text'", true, std::nullopt}},
    {"ArrowInsideAQuery", "   0.000 comp>host XI '1' 'a -> b' -> \"a -> b1\"", 0,
     ComponentCommand{"XI '1' 'a -> b'", true, "a -> b1"}},
    {"ArrowInACommand", "   0.000 comp>host TP 'text=x -> none' '1' 'a'", 0,
     ComponentCommand{"TP 'text=x -> none' '1' 'a'", false, std::nullopt}},
    {"LineFeedInACommand", "   0.000 comp>host IW 102 'a\\nb' 1 1", 0,
     ComponentCommand{"IW 102 'a\nb' 1 1", false, std::nullopt}},
    {"Revertive", "  12.345 host>comp revertive 201 12 state=3 text=\"CAM \\\"3\\\"\\n\"", 12345,
     RevertiveSent{Revertive{201, 12, 3, "CAM \"3\"\n"}}},
    {"Timer", "   0.800 host>comp timer 4", 800, TimerSent{4}},
    {"Button", "   0.000 host>comp button 3 StC_FL_On", 0, ButtonSent{"3", "StC_FL_On", "", ""}},
    {"ButtonWithPayload", "   0.000 host>comp button 4 Layout_2 value=a=b", 0,
     ButtonSent{"4", "Layout_2", "value", "a=b"}},
    {"ParentWithReply", "   0.600 host>comp parent \"return=all\" -> \"myParam=hello\"", 600,
     ParentSent{"return=all", "myParam=hello"}},
    {"ParentWithoutReply", "   0.600 host>comp parent \"myParam=hello\" -> none", 600,
     ParentSent{"myParam=hello", std::nullopt}},
    {"Destroy", "   2.000 host>comp destroy", 2000, DestroySent{}},
    {"Diagnostic", "   0.000 host: unknown control 'Foo' on panel '3' in: TP 'text=x' '3' 'Foo'", 0,
     Diagnostic{"unknown control 'Foo' on panel '3' in: TP 'text=x' '3' 'Foo'"}},
};

class TraceReaderReads : public testing::TestWithParam<ReadCase> {};

TEST_P(TraceReaderReads, TheLineTyped) {
    const ReadTrace read = readTrace("show output\n" + GetParam().line + "\n");
    // The result holds either the lines or an error. The message is fetched only when the
    // assertion fails, so std::get does not throw on a successful read.
    ASSERT_TRUE(std::holds_alternative<std::vector<TraceLine>>(read)) << std::get<TraceError>(read).message;
    const auto& lines = std::get<std::vector<TraceLine>>(read);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, 2u);
    EXPECT_EQ(lines[0].time, GetParam().time);
    // Reading and writing are inverse: the event just read, written again, must give the input
    // line character for character.
    EXPECT_EQ(traceLineText(lines[0].time, lines[0].event), GetParam().line);
    // The index tells which kind of event was read; the contents are then compared through their
    // written form.
    EXPECT_EQ(lines[0].event.index(), GetParam().event.index());
    EXPECT_EQ(traceLineText(lines[0].time, lines[0].event), traceLineText(GetParam().time, GetParam().event));
}

INSTANTIATE_TEST_SUITE_P(Lines, TraceReaderReads, testing::ValuesIn(readCases), rowName);

// The debug output's, the script's and the console's lines, and what show and devices
// printed, are known and left out.
TEST(TraceReader, LeavesOutWhatIsNotTraffic) {
    const ReadTrace read = readTrace(
        "   0.000 debug The IW string is too long (max 256 chars)\n"
        "   0.100 script: line 4: wait: usage: wait MS\n"
        "   1.000 console: GPI point 14 is now 1\n"
        "panel 3 \"panels/HouseLights.orva_ui\" 1024x600 shown\n"
        "  StC_HL_Off        button text=\"Off\" colour=grey/white statesheet=- enabled\n"
        "\n"
        "   1.000 host>comp timer 2\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<TraceLine>>(read)) << std::get<TraceError>(read).message;
    const auto& lines = std::get<std::vector<TraceLine>>(read);
    ASSERT_EQ(lines.size(), 1u);
    // Seven lines go in and one comes out, still numbered 7, so skipped lines and the empty one
    // count too.
    EXPECT_EQ(lines[0].number, 7u);
}

// A whole trace that must be refused, with the line to be named, counted from 1, and the exact
// message.
struct ErrorCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::string message;
};

// Some rows are wrong only in a detail. NotAsWritten has two leading blanks where the writer puts
// three, so its time is readable but the line does not match its own rewritten form. TimeGoesBack
// steps from 1000 to 999 ms and is reported at the later line. TimeWithoutMilliseconds shows that
// the message quotes just the first 20 characters of the line. UnknownEscape uses a backslash with
// t, which is not accepted inside a quoted text, so the whole parent form is refused.
const ErrorCase errorCases[] = {
    {"UnknownKind", "   0.000 host>comp timer 1\n   0.000 host>comp wobble 3\n", 2,
     "unknown kind 'wobble' (host>comp takes revertive, timer, button, parent, destroy)"},
    {"UnknownDirection", "   0.000 comp<host AS\n", 1,
     "unknown direction 'comp<host' (comp>host, host>comp, host:, debug, script:, console:)"},
    {"RevertiveStateNotANumber", "   0.000 host>comp revertive 301 14 state=x text=\"\"\n", 1,
     "a revertive is: revertive DEVICE INDEX state=N text=\"...\""},
    {"RevertiveTextUnclosed", "   0.000 host>comp revertive 301 14 state=1 text=\"a\n", 1,
     "a revertive is: revertive DEVICE INDEX state=N text=\"...\""},
    {"TimerNotANumber", "   0.000 host>comp timer four\n", 1, "a timer is: timer N"},
    {"ButtonWithoutControl", "   0.000 host>comp button 3\n", 1, "a button is: button PANEL CONTROL [KEY=VALUE]"},
    {"ParentWithoutReply", "   0.000 host>comp parent \"x\"\n", 1,
     "a parent message is: parent \"TEXT\" -> \"REPLY\" (or none)"},
    {"DestroyWithFields", "   0.000 host>comp destroy now\n", 1, "a destroy is: destroy"},
    {"TimeWithoutMilliseconds", "   0.8 host>comp timer 4\n", 1,
     "the time is not seconds with three decimals: '   0.8 host>comp tim'"},
    {"TimeGoesBack", "   1.000 host>comp timer 4\n   0.999 host>comp timer 4\n", 2,
     "the time 0.999 is before the line above's 1.000"},
    {"NotAsWritten", "  0.000 host>comp timer 4\n", 1,
     "malformed: the trace does not write this line back as it stands"},
    {"UnknownEscape", "   0.000 host>comp parent \"a\\tb\" -> none\n", 1,
     "a parent message is: parent \"TEXT\" -> \"REPLY\" (or none)"},
};

// A fixture of its own keeps this table apart from the readable lines, so both may have a row
// called ParentWithoutReply.
class TraceReaderRefuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(TraceReaderRefuses, NamingTheLine) {
    const ReadTrace read = readTrace(GetParam().text);
    // One bad line refuses the whole trace: in UnknownKind and TimeGoesBack the first line is
    // good, yet no lines are returned.
    ASSERT_TRUE(std::holds_alternative<TraceError>(read));
    EXPECT_EQ(std::get<TraceError>(read).line, GetParam().line);
    EXPECT_EQ(std::get<TraceError>(read).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Lines, TraceReaderRefuses, testing::ValuesIn(errorCases), rowName);

TEST(TraceReader, RefusesATraceBeyondItsLimit) {
    // One byte over the limit, made of nothing but empty lines. Those are otherwise left out
    // without complaint, so only the size can cause the refusal.
    const ReadTrace read = readTrace(std::string(maxTraceBytes + 1, '\n'));
    ASSERT_TRUE(std::holds_alternative<TraceError>(read));
    EXPECT_EQ(std::get<TraceError>(read).message, "the trace is larger than 64 MiB");
}

}  // namespace
