// Every command text the builders send, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/google_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/row_name.h"
#include "tests/support/test_panel.h"

namespace {

struct CommandCase {
    std::string name;
    std::function<void(TestPanel&)> call;
    std::string expected;
    const char* panelPath = "";
};

void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

class CommandTextTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandTextTest, SendsExactlyThisText) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host, GetParam().panelPath);

    GetParam().call(panel);

    EXPECT_EQ(host.commands(), std::vector<std::string>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    Numeric, CommandTextTest,
    testing::Values(
        CommandCase{"RouterRegister", [](TestPanel& p) { p.routerRegister(12, 3, 3, false); }, "RR 12 3 3"},
        CommandCase{"RouterRegisterAdd", [](TestPanel& p) { p.routerRegister(12, 3, 3, true); }, "RR 12 3 3 'ADD'"},
        CommandCase{"RouterRegisterExtremes", [](TestPanel& p) { p.routerRegister(INT_MAX, INT_MIN, INT_MIN, true); },
                    "RR 2147483647 -2147483648 -2147483648 'ADD'"},
        CommandCase{"RouterPoll", [](TestPanel& p) { p.routerPoll(12, 1, 8); }, "RP 12 1 8"},
        CommandCase{"RouterUnregisterNegative", [](TestPanel& p) { p.routerUnregister(-3); }, "RU -3"},
        CommandCase{"InfoRegister", [](TestPanel& p) { p.infoRegister(33, 5, 5, false); }, "IR 33 5 5"},
        CommandCase{"InfoRegisterAdd", [](TestPanel& p) { p.infoRegister(33, 1, 20, true); }, "IR 33 1 20 'ADD'"},
        CommandCase{"InfoPoll", [](TestPanel& p) { p.infoPoll(33, 5, 5); }, "IP 33 5 5"},
        CommandCase{"InfoUnregister", [](TestPanel& p) { p.infoUnregister(33); }, "IU 33"},
        CommandCase{"GpiRegister", [](TestPanel& p) { p.gpiRegister(7, 13, 20, false); }, "GR 7 13 20"},
        CommandCase{"GpiRegisterAdd", [](TestPanel& p) { p.gpiRegister(7, 39, 41, true); }, "GR 7 39 41 'ADD'"},
        CommandCase{"GpiPoll", [](TestPanel& p) { p.gpiPoll(7, 13, 41); }, "GP 7 13 41"},
        CommandCase{"GpiUnregister", [](TestPanel& p) { p.gpiUnregister(7); }, "GU 7"},
        CommandCase{"GpiSetPutsIndexBeforeState", [](TestPanel& p) { p.gpiSet(7, true, 14, true); }, "GS 7 14 1 1"},
        CommandCase{"GpiSetOff", [](TestPanel& p) { p.gpiSet(7, false, 13, false); }, "GS 7 13 0 0"},
        CommandCase{"GpiSetExtremes", [](TestPanel& p) { p.gpiSet(INT_MIN, true, INT_MIN, false); },
                    "GS -2147483648 -2147483648 1 0"},
        CommandCase{"TimerStart", [](TestPanel& p) { p.timerStart(4, 800); }, "ET 4 800"},
        CommandCase{"TimerStartWithZeroPeriod", [](TestPanel& p) { p.timerStart(4, 0); }, "ET 4"},
        CommandCase{"TimerStartNegative", [](TestPanel& p) { p.timerStart(-1, INT_MIN); }, "ET -1 -2147483648"},
        CommandCase{"TimerStop", [](TestPanel& p) { p.timerStop(4); }, "ET 4"}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    Text, CommandTextTest,
    testing::Values(
        CommandCase{"ControlEnable", [](TestPanel& p) { p.controlEnable("4", "Confirm"); }, "CE '4' 'Confirm'"},
        CommandCase{"ControlDisable", [](TestPanel& p) { p.controlDisable("4", "Confirm"); }, "CD '4' 'Confirm'"},
        CommandCase{"ControlWithEmptyTexts", [](TestPanel& p) { p.controlDisable("", ""); }, "CD '' ''"},
        CommandCase{"TextPut", [](TestPanel& p) { p.textPut("statesheet", "ZRSourceSelected", "20", "Page_1"); },
                    "TP 'statesheet=ZRSourceSelected' '20' 'Page_1'"},
        CommandCase{"TextPutKeepsSpacesAndEquals", [](TestPanel& p) { p.textPut("text", "a = b", "1", "WS ID"); },
                    "TP 'text=a = b' '1' 'WS ID'"},
        CommandCase{"PanelRemove", [](TestPanel& p) { p.panelRemove("2"); }, "PR '2'"},
        CommandCase{"InfoWrite", [](TestPanel& p) { p.infoWrite(33, "1", 5, true); }, "IW 33 '1' 5 1"},
        CommandCase{"InfoWriteKeepsPlaceholders", [](TestPanel& p) { p.infoWrite(33, "50%1", 5, true); },
                    "IW 33 '50%1' 5 1"},
        CommandCase{"InfoWriteKeepsSecondPlaceholder", [](TestPanel& p) { p.infoWrite(-1, "%2%1", -2, false); },
                    "IW -1 '%2%1' -2 0"},
        CommandCase{"InfoWriteEmpty", [](TestPanel& p) { p.infoWrite(0, "", 0, false); }, "IW 0 '' 0 0"}),
    rowName);

// The file part is panelPath, "/" and the file when panelPath is not empty.
INSTANTIATE_TEST_SUITE_P(
    PanelFiles, CommandTextTest,
    testing::Values(CommandCase{"InitWithoutPath", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", ""); },
                                "PI '1' 'Home_Page.orva_ui'"},
                    CommandCase{"InitWithPath", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", ""); },
                                "PI '1' 'panels/Home_Page.orva_ui'", "panels"},
                    CommandCase{"InitWithPathEndingInSlash",
                                [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", ""); },
                                "PI '1' 'panels//Home_Page.orva_ui'", "panels/"},
                    CommandCase{"InitWithExtra", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", "x"); },
                                "PI '1' 'Home_Page.orva_ui' 'x'"},
                    CommandCase{"InitWithNullPath", [](TestPanel& p) { p.panelInit("20", "Home_Menu.orva_ui", ""); },
                                "PI '20' 'Home_Menu.orva_ui'", nullptr},
                    CommandCase{"ShowWithoutPath", [](TestPanel& p) { p.panelShow("20", "Home_Menu.orva_ui", ""); },
                                "PS '20' 'Home_Menu.orva_ui'"},
                    CommandCase{"ShowWithPathAndExtra",
                                [](TestPanel& p) { p.panelShow("3", "HouseLights.orva_ui", "e f"); },
                                "PS '3' '/opt/p/HouseLights.orva_ui' 'e f'", "/opt/p"}),
    rowName);

// The protocol has no escape: a quote inside any text field is sent as a grave accent.
INSTANTIATE_TEST_SUITE_P(
    QuotesInTextFields, CommandTextTest,
    testing::Values(CommandCase{"ControlEnable", [](TestPanel& p) { p.controlEnable("4'", "a'b"); }, "CE '4`' 'a`b'"},
                    CommandCase{"ControlDisable", [](TestPanel& p) { p.controlDisable("'", "''"); }, "CD '`' '``'"},
                    CommandCase{"TextPutEveryField", [](TestPanel& p) { p.textPut("p'", "Cam 1's view", "2'", "c'"); },
                                "TP 'p`=Cam 1`s view' '2`' 'c`'"},
                    CommandCase{"PanelRemove", [](TestPanel& p) { p.panelRemove("it's"); }, "PR 'it`s'"},
                    CommandCase{"PanelInitEveryField", [](TestPanel& p) { p.panelInit("1'", "Bob's.orva_ui", "x'"); },
                                "PI '1`' 'my`dir/Bob`s.orva_ui' 'x`'", "my'dir"},
                    CommandCase{"PanelShow", [](TestPanel& p) { p.panelShow("1", "a'b", ""); }, "PS '1' 'a`b'"},
                    CommandCase{"InfoWrite", [](TestPanel& p) { p.infoWrite(33, "'quoted' %1", 5, true); },
                                "IW 33 '`quoted` %1' 5 1"},
                    // Fields are copied eight characters at a time up to the first quote.
                    CommandCase{"QuoteEndsTheFirstEight", [](TestPanel& p) { p.controlEnable("abcdefg'", "x"); },
                                "CE 'abcdefg`' 'x'"},
                    CommandCase{"QuoteBeginsTheSecondEight",
                                [](TestPanel& p) { p.controlEnable("abcdefgh'ijklmno", "x"); },
                                "CE 'abcdefgh`ijklmno' 'x'"},
                    CommandCase{"QuoteAfterTwoCleanEights",
                                [](TestPanel& p) { p.controlEnable("abcdefghijklmnop'qrstuvwxyz", "x"); },
                                "CE 'abcdefghijklmnop`qrstuvwxyz' 'x'"},
                    CommandCase{"QuoteInTheLastFew", [](TestPanel& p) { p.controlEnable("abcdefghijk'", "x"); },
                                "CE 'abcdefghijk`' 'x'"}),
    rowName);

// A text of `length` characters with a quote at every `every`-th place, and the same
// text as the host receives it.
std::string quotedEvery(std::size_t length, std::size_t every) {
    std::string text(length, 'x');
    for (std::size_t i = every - 1; i < length; i += every) {
        text[i] = '\'';
    }
    return text;
}

std::string asSent(std::string text) {
    std::replace(text.begin(), text.end(), '\'', '`');
    return text;
}

// Fields are copied in words of eight and four, their last characters as a word that
// overlaps the one before: every length to three words, clean and with one quote at
// each place, arrives in order with exactly that quote changed.
TEST(QuoteRule, EveryLengthAndEveryPlace) {
    const std::string letters = "abcdefghijklmnopqrstuvwx";
    for (std::size_t length = 0; length <= letters.size(); ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            std::string text = letters.substr(0, length);
            if (place < length) {
                text[place] = '\'';
            }
            orva::testing::RecordingHost host;
            TestPanel panel(&host);
            panel.textPut("text", text.c_str(), "2", "c");
            EXPECT_EQ(host.commands(), std::vector<std::string>{"TP 'text=" + asSent(text) + "' '2' 'c'"})
                << "length " << length << ", quote at " << place;
        }
    }
}

// Texts built on the stack up to a size, on the heap beyond it: the commands that
// reach that size, and those far beyond it, still arrive whole, the quote rule applied
// throughout. The lengths put the end of the text just before, at and just after the
// buffer's end, with a quote right there.
CommandCase longTextPut(const std::string& name, std::size_t length) {
    const std::string value = quotedEvery(length, 7);
    return {name, [value](TestPanel& p) { p.textPut("text", value.c_str(), "2", "Video_to_Line"); },
            "TP 'text=" + asSent(value) + "' '2' 'Video_to_Line'"};
}

INSTANTIATE_TEST_SUITE_P(
    LongTexts, CommandTextTest,
    testing::Values(
        longTextPut("TextPutJustFits", 224), longTextPut("TextPutFillsTheBuffer", 225),
        longTextPut("TextPutJustOver", 226), longTextPut("TextPutHuge", 100000),
        CommandCase{"PanelShowLongPathAndExtra",
                    [](TestPanel& p) { p.panelShow("3", quotedEvery(300, 5).c_str(), quotedEvery(500, 3).c_str()); },
                    "PS '3' '" + asSent("/p'/" + quotedEvery(300, 5)) + "' '" + asSent(quotedEvery(500, 3)) + "'",
                    "/p'"},
        CommandCase{"ControlEnableLong",
                    [](TestPanel& p) { p.controlEnable(quotedEvery(200, 2).c_str(), quotedEvery(200, 1).c_str()); },
                    "CE '" + asSent(quotedEvery(200, 2)) + "' '" + asSent(quotedEvery(200, 1)) + "'"}),
    rowName);

struct PanelAnswerCase {
    std::string name;
    intptr_t answer;
    bool expected;
};

void PrintTo(const PanelAnswerCase& row, std::ostream* out) { *out << row.name; }

class PanelCommandResultTest : public testing::TestWithParam<PanelAnswerCase> {};

TEST_P(PanelCommandResultTest, TrueExactlyWhenTheHostAnswersNonZero) {
    orva::testing::RecordingHost host;
    host.setPanelAnswer(GetParam().answer);
    TestPanel panel(&host);

    EXPECT_EQ(panel.panelInit("1", "Home_Page.orva_ui", ""), GetParam().expected);
    EXPECT_EQ(panel.panelShow("1", "Home_Page.orva_ui", ""), GetParam().expected);
    EXPECT_EQ(panel.panelRemove("2"), GetParam().expected);
    EXPECT_EQ(host.returnedReplies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, PanelCommandResultTest,
                         testing::Values(PanelAnswerCase{"Zero", 0, false}, PanelAnswerCase{"One", 1, true},
                                         PanelAnswerCase{"Negative", -1, true},
                                         PanelAnswerCase{"Large", 0x7FFF0000, true}),
                         rowName);

TEST(CommandsWithoutHost, PanelCommandsReportTrue) {
    TestPanel panel(nullptr);
    EXPECT_TRUE(panel.panelInit("1", "Home_Page.orva_ui", ""));
    EXPECT_TRUE(panel.panelShow("1", "Home_Page.orva_ui", "x"));
    EXPECT_TRUE(panel.panelRemove("1"));
}

const std::string infoWriteWarning = "The IW string is too long (max 256 chars)\n";

TEST(InfoWriteLength, OverTwoHundredFiftySixCharactersWarnsAndSendsTheWholeValue) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    const DebugCapture debug;
    const std::string value(257, 'v');

    panel.infoWrite(33, value.c_str(), 5, true);

    EXPECT_EQ(debug.texts(), std::vector<std::string>{infoWriteWarning});
    EXPECT_EQ(host.commands(), std::vector<std::string>{"IW 33 '" + value + "' 5 1"});
}

TEST(InfoWriteLength, ExactlyTwoHundredFiftySixCharactersGiveNoWarning) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    const DebugCapture debug;
    const std::string value(256, 'v');

    panel.infoWrite(33, value.c_str(), 5, true);

    EXPECT_TRUE(debug.texts().empty());
    EXPECT_EQ(host.commands(), std::vector<std::string>{"IW 33 '" + value + "' 5 1"});
}

TEST(InfoWriteLength, WarnsEvenWithoutHost) {
    TestPanel panel(nullptr);
    const DebugCapture debug;

    panel.infoWrite(33, std::string(300, 'v').c_str(), 5, true);

    EXPECT_EQ(debug.texts(), std::vector<std::string>{infoWriteWarning});
}

}  // namespace
