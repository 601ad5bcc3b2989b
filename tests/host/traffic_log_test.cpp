/*
 * Drives a TrafficLog with a VirtualClock and compares the text it writes to a string stream. The
 * log takes the time of each line from the clock when the line is logged, so a test moves the
 * clock between calls instead of passing times. The quiet flag drops the traffic in both
 * directions and keeps the rest.
 */
#include "host/traffic_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TrafficLog, PrintsTimeDirectionAndTextOneLineEach) {
    VirtualClock clock;
    std::ostringstream out;
    TrafficLog log(out, clock, false);
    log.fromComponent("PI '20' 'panels/Home_Menu.orva_ui'");
    clock.advanceTo(800);
    log.toComponent("timer 4");
    // advanceTo() takes a point in time, not a step: after 800 the next stamp is 12345.678, not
    // 12346.478.
    clock.advanceTo(12345678);
    log.diagnostic("unknown device 7 in: GS 7 14 1 1");
    log.debug("The IW string is too long (max 256 chars)");
    EXPECT_EQ(out.str(),
              "   0.000 comp>host PI '20' 'panels/Home_Menu.orva_ui'\n"
              "   0.800 host>comp timer 4\n"
              "12345.678 host: unknown device 7 in: GS 7 14 1 1\n"
              "12345.678 debug The IW string is too long (max 256 chars)\n");
}

TEST(TrafficLog, QuietKeepsOnlyDiagnosticsDebugOutputScriptErrorsAndShow) {
    VirtualClock clock;
    std::ostringstream out;
    TrafficLog log(out, clock, true);
    // These two calls must leave no trace in the expected text, not even an empty line.
    log.fromComponent("AS");
    log.toComponent("timer 4");
    log.debug("text");
    log.diagnostic("kept");
    log.scriptError("line 1: kept too");
    log.show("panel 1");
    EXPECT_EQ(out.str(), "   0.000 debug text\n   0.000 host: kept\n   0.000 script: line 1: kept too\npanel 1\n");
}

TEST(TrafficLog, AComponentsTextWithLineFeedsStaysOnOneLine) {
    VirtualClock clock;
    std::ostringstream out;
    TrafficLog log(out, clock, false);
    log.fromComponent("TP 'text=a\nb\r' '1' 'WS_ID'");
    EXPECT_EQ(out.str(), "   0.000 comp>host TP 'text=a\\nb\\r' '1' 'WS_ID'\n");
}

TEST(TrafficLog, QuotesTextsSoThatEachStaysOnOneLine) {
    EXPECT_EQ(TrafficLog::quote("CAM 1"), "\"CAM 1\"");
    EXPECT_EQ(TrafficLog::quote(""), "\"\"");
    EXPECT_EQ(TrafficLog::quote("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
}

}  // namespace
