/*
 * Feeds events to a TextTrace that writes into a string stream and compares the whole text, so
 * column widths, arrows, quoting and line ends are pinned exactly. An event is a time in
 * milliseconds with one typed payload; observe() turns it into at most one line, while
 * scriptError() and show() write text that is not an event. The quiet flag narrows the mask that
 * interest() returns, and the flushing mode decides whether lines wait inside the trace or go out
 * at once.
 */
#include "host/text_trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/clock.h"

namespace {

using namespace orva::host;

TEST(TextTrace, PrintsTimeDirectionAndTextOneLineEach) {
    std::ostringstream out;
    TextTrace trace(out, false);
    trace.observe({0, ComponentCommand{"PI '20' 'panels/Home_Menu.orva_ui'", false, std::nullopt}});
    // The flag marks a command that expects an answer. With it set the line ends in an arrow and
    // the quoted reply, or in none when there is no reply; the PI command above has it unset and
    // gets no arrow.
    trace.observe({0, ComponentCommand{"SD 'StC TX State'", true, "101 1"}});
    trace.observe({0, ComponentCommand{"SD 'Nobody'", true, std::nullopt}});
    trace.observe({0, RevertiveSent{{301, 40, 1, ""}}});
    trace.observe({800, TimerSent{4}});
    // An empty key and value leave the payload off the line; in the next event alarm and ack
    // become alarm=ack.
    trace.observe({800, ButtonSent{"3", "StC_FL_On", "", ""}});
    trace.observe({800, ButtonSent{"1", "alm_1", "alarm", "ack"}});
    trace.observe({900, ParentSent{"return=all", "myParam=desk"}});
    trace.observe({900, ParentSent{"myParam=desk", std::nullopt}});
    trace.observe({900, DestroySent{}});
    trace.observe({12345678, Diagnostic{"unknown device 7 in: GS 7 14 1 1"}});
    trace.observe({12345678, DebugOutput{"The IW string is too long (max 256 chars)"}});
    // This thirteenth event has no line among the twelve expected: the trace passes over control
    // changes.
    trace.observe({12345678, ControlChanged{"20", "Page_1", "text", "x"}});
    EXPECT_EQ(out.str(),
              "   0.000 comp>host PI '20' 'panels/Home_Menu.orva_ui'\n"
              "   0.000 comp>host SD 'StC TX State' -> \"101 1\"\n"
              "   0.000 comp>host SD 'Nobody' -> none\n"
              "   0.000 host>comp revertive 301 40 state=1 text=\"\"\n"
              "   0.800 host>comp timer 4\n"
              "   0.800 host>comp button 3 StC_FL_On\n"
              "   0.800 host>comp button 1 alm_1 alarm=ack\n"
              "   0.900 host>comp parent \"return=all\" -> \"myParam=desk\"\n"
              "   0.900 host>comp parent \"myParam=desk\" -> none\n"
              "   0.900 host>comp destroy\n"
              "12345.678 host: unknown device 7 in: GS 7 14 1 1\n"
              "12345.678 debug The IW string is too long (max 256 chars)\n");
}

TEST(TextTrace, QuietWantsOnlyDiagnosticsAndDebugOutput) {
    std::ostringstream out;
    TextTrace quiet(out, true);
    // The mask is tested bit by bit, so interest() may carry further bits without failing here.
    EXPECT_EQ(quiet.interest() & Traffic, 0u);
    EXPECT_NE(quiet.interest() & Diagnostics, 0u);
    EXPECT_NE(quiet.interest() & Debugging, 0u);
    EXPECT_NE(TextTrace(out, false).interest() & Traffic, 0u);
    quiet.scriptError(0, "line 1: kept");
    // show() is given no time and prints its text without the time column, even when quiet.
    quiet.show("panel 1");
    EXPECT_EQ(out.str(), "   0.000 script: line 1: kept\npanel 1\n");
}

TEST(TextTrace, AComponentsTextWithLineFeedsStaysOnOneLine) {
    std::ostringstream out;
    TextTrace trace(out, false);
    trace.observe({0, ComponentCommand{"TP 'text=a\nb\r' '1' 'WS_ID'", false, std::nullopt}});
    EXPECT_EQ(out.str(), "   0.000 comp>host TP 'text=a\\nb\\r' '1' 'WS_ID'\n");
}

TEST(TextTrace, QuotesTextsSoThatEachStaysOnOneLine) {
    EXPECT_EQ(TextTrace::quote("CAM 1"), "\"CAM 1\"");
    EXPECT_EQ(TextTrace::quote(""), "\"\"");
    // Seven characters become twelve: the inner quote, the backslash and the line feed take two
    // each, and the enclosing quotes add two.
    EXPECT_EQ(TextTrace::quote("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
}

}  // namespace

namespace {

using namespace orva::host;

// Held lines reach the stream at flushPending(), in their order and before what show()
// prints; a trace that flushes each line holds none.
TEST(TextTrace, HoldsLinesUntilAskedUnlessEachLineIsFlushed) {
    std::ostringstream held;
    std::ostringstream each;
    TextTrace whenAsked(held, false, TextTrace::Flushing::WhenAsked);
    TextTrace eachLine(each, false, TextTrace::Flushing::EachLine);
    for (TextTrace* trace : {&whenAsked, &eachLine}) {
        trace->observe({0, TimerSent{4}});
        trace->scriptError(0, "line 2: kept");
    }
    EXPECT_EQ(held.str(), "");
    EXPECT_EQ(each.str(), "   0.000 host>comp timer 4\n   0.000 script: line 2: kept\n");
    // show() has to push out the two held lines first, or the panel text would overtake events
    // that came before it.
    whenAsked.show("panel 1");
    EXPECT_EQ(held.str(), each.str() + "panel 1\n");
    whenAsked.observe({800, TimerSent{4}});
    whenAsked.flushPending();
    EXPECT_EQ(held.str(), each.str() + "panel 1\n   0.800 host>comp timer 4\n");
}

// No more than holdAtMost bytes wait for a flush.
TEST(TextTrace, HoldsABoundedAmount) {
    std::ostringstream out;
    TextTrace trace(out, false, TextTrace::Flushing::WhenAsked);
    const std::string text(1000, 'x');
    // The texts alone add up to more than holdAtMost, whatever its value: with a limit of 2500 the
    // loop would run three times and hand over 3000 bytes. As nothing here calls flushPending(),
    // any output must come from the trace itself.
    for (std::size_t written = 0; written <= TextTrace::holdAtMost; written += text.size()) {
        trace.observe({0, Diagnostic{text}});
    }
    EXPECT_FALSE(out.str().empty());
}

// The time is right-aligned in eight columns and grows past them.
TEST(TextTrace, SecondsAsTheTraceShowsThem) {
    struct Row {
        std::int64_t ms;
        const char* text;
    };
    // secondsText() returns the bare number without padding. The row -5 matters because whole
    // seconds are then 0, which carries no sign, so the minus has to be written separately.
    for (const Row& row : {Row{0, "0.000"}, Row{7, "0.007"}, Row{800, "0.800"}, Row{61250, "61.250"},
                           Row{12345678, "12345.678"}, Row{-5, "-0.005"}, Row{-61250, "-61.250"}}) {
        EXPECT_EQ(secondsText(row.ms), row.text) << row.ms;
    }
}

}  // namespace
