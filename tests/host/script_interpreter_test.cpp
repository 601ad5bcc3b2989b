#include "host/script_interpreter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tests/host/scratch_folder.h"
#include "tests/host/session_test_helpers.h"
#include "tests/support/row_name.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using namespace orva::host;

struct WordsCase {
    const char* name;
    const char* line;
    std::vector<std::string> words;
};

class SplitWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(SplitWords, CutsAtBlanksAndKeepsQuotedWordsWhole) {
    std::vector<std::string_view> words;
    ASSERT_FALSE(splitWords(GetParam().line, words));
    EXPECT_THAT(words, ElementsAreArray(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWords,
    ::testing::Values(WordsCase{"Plain", "press 3 StC_FL_On", {"press", "3", "StC_FL_On"}},
                      WordsCase{"RunsOfBlanksAndTabs", "  wait \t 800 \r", {"wait", "800"}},
                      WordsCase{"QuotedWithBlanks", "route \"STUDIO OUT\" \"CAM 1\"", {"route", "STUDIO OUT", "CAM 1"}},
                      WordsCase{"EmptyQuoted", "slot 101 1 \"\"", {"slot", "101", "1", ""}},
                      WordsCase{"QuoteEndsAWord", "a\"b c\"d", {"a", "b c", "d"}}, WordsCase{"Blank", "   ", {}}),
    rowName);

TEST(SplitWordsRefuses, AnUnterminatedQuote) {
    std::vector<std::string_view> words;
    EXPECT_TRUE(splitWords("route \"STUDIO OUT", words));
}

// A NUL between words, inside a word or inside quotes is named by its column.
TEST(SplitWordsRefuses, ANulWhereverItIs) {
    using namespace std::string_view_literals;
    for (const std::string_view line : {"wait\0 800"sv, "wa\0it 800"sv, "route \"CAM\0 1\" 12"sv}) {
        std::vector<std::string_view> words;
        const Failure failure = splitWords(line, words);
        ASSERT_TRUE(failure) << line;
        EXPECT_EQ(*failure, "the line holds a NUL character at column " + std::to_string(line.find('\0') + 1) +
                                "; nothing was run");
    }
}

struct LineCase {
    const char* name;
    const char* line;
    const char* failure;  // a piece of it; "" for a line that must succeed
};

// A session whose component was never started: the lines below fail before they reach
// a component, or need none.
class ScriptLine : public ::testing::TestWithParam<LineCase> {
protected:
    HostSession session{session_test::checkedInStudio()};
    ScriptInterpreter interpreter{session};
};

TEST_P(ScriptLine, FailsNamingTheCommandOrSucceeds) {
    const LineResult result = interpreter.execute(GetParam().line);
    EXPECT_FALSE(result.quit);
    if (*GetParam().failure == 0) {
        EXPECT_FALSE(result.failure) << *result.failure;
    } else {
        ASSERT_TRUE(result.failure);
        EXPECT_THAT(*result.failure, HasSubstr(GetParam().failure));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLine,
    ::testing::Values(
        LineCase{"Comment", "# press 3 StC_FL_On", ""}, LineCase{"Empty", "", ""},
        LineCase{"Unknown", "jump 3", "unknown command 'jump'"},
        LineCase{"UnknownNearACommand", "prss 3", "unknown command 'prss' (help lists them); did you mean 'press'?"},
        LineCase{"CommandInCapitals", "Quit", "did you mean 'quit'?"},
        LineCase{"PressTooFewWords", "press 3", "press: usage: press PANEL CONTROL"},
        LineCase{"PressPayloadWithoutEquals", "press 3 StC_FL_On payload", "press: usage"},
        LineCase{"PressWithoutComponent", "press 3 StC_FL_On", "press: no component is running"},
        LineCase{"WaitNotANumber", "wait soon", "wait: 'soon' is not a number"},
        LineCase{"WaitNegative", "wait -5", "wait: '-5' is not a number"},
        LineCase{"WaitTooLong", "wait 86400001", "is not a number of milliseconds"},
        LineCase{"WaitNoTime", "wait", "wait: usage"}, LineCase{"WaitDone", "wait 800", ""},
        LineCase{"GpiStateNotBoolean", "gpi 14 2", "gpi: usage: gpi [DEVICE] POINT 0|1"},
        LineCase{"GpiPointOverTheLimit", "gpi 70000 1", "gpi: GPI point 70000 is out of range (1 to 65536)"},
        LineCase{"GpiNamingARouter", "gpi 201 14 1", "gpi: device 201 is a router device"},
        LineCase{"GpiTooManyWords", "gpi 301 14 1 1", "gpi: usage"},
        LineCase{"RouteDeviceNotANumber", "route vision 12 3", "route: usage: route [DEVICE] DEST SOURCE"},
        LineCase{"RouteNamingAnUnknownDevice", "route 209 12 3", "route: unknown device 209"},
        LineCase{"FaultNamingItsDevice", "fault 301 40 stuck", ""}, LineCase{"GpiDone", "gpi 14 1", ""},
        LineCase{"GpiNoSuchPoint", "gpi 99 1", "gpi: GPI point 99 does not exist"},
        LineCase{"FaultUnknownKind", "fault 40 broken", "fault: usage"},
        LineCase{"FaultNoSuchInput", "fault 14 stuck", "fault: no GPI input 14"},
        LineCase{"FaultDone", "fault 40 alternate", ""},
        LineCase{"RouteUnknownSource", "route 12 \"CAM 9\"", "route: router 201 has no source 'CAM 9'"},
        LineCase{"RouteDone", "route \"studio out\" \"cam 2\"", ""},
        LineCase{"SlotDeviceNotANumber", "slot umd 1 x", "slot: usage"},
        LineCase{"SlotNotAnInfoDevice", "slot 201 1 x", "slot: device 201 is a router device"},
        LineCase{"SlotDone", "slot 101 1 \"2\"", ""},
        LineCase{"ShowNeverPrepared", "show 3", "show: panel '3' was never prepared"},
        LineCase{"ParentTwoWords", "parent a b", "parent: usage: parent TEXT"},
        LineCase{"DestroyWithoutComponent", "destroy", "destroy: no component is running"},
        LineCase{"UnterminatedQuote", "route \"STUDIO", "unterminated double quote"},
        LineCase{"DestroyWithWords", "destroy now please", "destroy: usage: destroy"},
        LineCase{"DevicesWithAWord", "devices all", "devices: usage: devices"},
        LineCase{"HelpWithAWord", "help press", "help: usage: help"},
        LineCase{"QuitWithAWord", "quit now", "quit: usage: quit"},
        LineCase{"ByteOrderMarkOnTheFirstLine", "\xEF\xBB\xBFwait 5", ""},
        LineCase{"ByteOrderMarkBeforeAComment", "\xEF\xBB\xBF# a script", ""}),
    rowName);

// Only the input's first line may carry the mark; later it is part of the command word.
TEST(ScriptByteOrderMark, IsSkippedOnlyAtTheStart) {
    HostSession session(session_test::checkedInStudio());
    ScriptInterpreter interpreter(session);
    EXPECT_FALSE(interpreter.execute("\xEF\xBB\xBFwait 1").failure);
    EXPECT_THAT(*interpreter.execute("\xEF\xBB\xBFwait 1").failure, HasSubstr("unknown command"));
}

// The component would see only the text before the NUL, so the whole line is refused.
TEST(ScriptNul, ALineWithANulIsRefusedSayingSo) {
    HostSession session(session_test::checkedInStudio());
    ScriptInterpreter interpreter(session);
    using namespace std::string_view_literals;
    const LineResult result = interpreter.execute("parent my\0Param=x"sv);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(*result.failure, "the line holds a NUL character at column 10; nothing was run");
    EXPECT_FALSE(interpreter.execute("quit\0"sv).quit);
}

TEST(ScriptQuit, StopsTheScript) {
    SessionOptions options;
    options.virtualTime = true;
    HostSession session(options);
    ScriptInterpreter interpreter(session);
    EXPECT_TRUE(interpreter.execute("quit").quit);
    const LineResult help = interpreter.execute("help");
    EXPECT_FALSE(help.quit);
    EXPECT_EQ(help.shown, ScriptInterpreter::help());
}

// help lists every command with its arguments, as the usage errors name them.
TEST(ScriptHelp, ListsEachCommandWithTheUsageItsErrorsGive) {
    HostSession session(session_test::checkedInStudio());
    ScriptInterpreter interpreter(session);
    const std::string help = ScriptInterpreter::help();
    for (const char* usage : {"press PANEL CONTROL [key=value]", "wait MS", "gpi [DEVICE] POINT 0|1", "show [PANEL]"}) {
        EXPECT_THAT(help, HasSubstr("  " + std::string(usage) + " ")) << usage;
    }
    EXPECT_THAT(help, HasSubstr("  wait MS                           let time pass (0 to 86400000 ms)\n"));
    EXPECT_EQ(*interpreter.execute("wait").failure, "wait: usage: wait MS");
    EXPECT_EQ(*interpreter.execute("show 1 2").failure, "show: usage: show [PANEL]");
}

// The operator's lines on a running component on workstation 3: the home menu (20) and
// the home page (1) are shown.
class RunningComponent : public ::testing::Test {
protected:
    static SessionOptions workstation3() {
        SessionOptions options = session_test::checkedInStudio();
        options.componentPath = ORVA_COMPONENT_PATH;
        options.workstation = 3;
        return options;
    }
    void SetUp() override { ASSERT_FALSE(session.start()); }

    HostSession session{workstation3()};
    ScriptInterpreter interpreter{session};
};

struct CompletionCase {
    const char* name;
    const char* before;  // the line up to the cursor
    std::vector<std::string> choices;
};

// Every point of the GPI device, 1 to 48, in that order.
const std::vector<std::string> gpiPoints = [] {
    std::vector<std::string> points;
    for (int point = 1; point <= 48; ++point) {
        points.push_back(std::to_string(point));
    }
    return points;
}();

class Completion : public RunningComponent, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, OffersWhatTheArgumentTakes) {
    EXPECT_THAT(interpreter.completions(GetParam().before), ElementsAreArray(GetParam().choices));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Completion,
    ::testing::Values(
        CompletionCase{"CommandName", "pa", {"parent"}}, CompletionCase{"ShownPanels", "press ", {"1", "20"}},
        CompletionCase{"ControlIdsOfThePanel", "press 20 Pa", {"Page_1", "Page_2", "Page_3", "Page_4"}},
        CompletionCase{"FaultNames", "fault 40 ", {"none", "stuck", "alternate"}},
        CompletionCase{"GpiPoints", "gpi 4", {"4", "40", "41", "42", "43", "44", "45", "46", "47", "48"}},
        CompletionCase{"GpiState", "gpi 14 ", {"0", "1"}},
        CompletionCase{"GpiStateAfterItsDevice", "gpi 301 14 ", {"0", "1"}}, CompletionCase{"FreeNumber", "wait ", {}},
        CompletionCase{"OnlyABlank", "\r", ScriptInterpreter::commandNames()},
        CompletionCase{"PastTheLastArgument", "show 20 x", {}},
        CompletionCase{"AllGpiPointsInNumericOrder", "gpi ", gpiPoints},
        CompletionCase{
            "InputsOfTheNamedDevice", "fault 301 4", {"4", "40", "41", "42", "43", "44", "45", "46", "47", "48"}},
        CompletionCase{"OnlyButtons", "press 1 ", {}},
        CompletionCase{"Destinations",
                       "route ",
                       {"1", "2", "3", "4", "11", "12", "\"MV 1\"", "\"MV 2\"", "\"MV 3\"", "\"MV 4\"",
                        "\"FLOOR MONITOR\"", "\"STUDIO OUT\""}},
        CompletionCase{"SourceByNumber", "route 12 1", {"1", "10", "11", "12"}},
        CompletionCase{
            "SourceByName", "route 12 CA", {"\"CAM 1\"", "\"CAM 2\"", "\"CAM 3\"", "\"CAM 4\"", "\"CAM 5\""}},
        CompletionCase{"SourceWithoutBlanks", "route 12 P", {"PGM", "PVW"}},
        CompletionCase{"SourceOnTheNamedRouter", "route 201 12 G", {"\"GFX 1\"", "\"GFX 2\""}},
        CompletionCase{"InsideAQuote", "route \"ST", {"\"STUDIO OUT\""}},
        CompletionCase{"AfterAClosedQuote", "route \"STUDIO OUT\"", {}},
        CompletionCase{"InfoDevices", "slot ", {"101", "102"}}, CompletionCase{"SlotIndexes", "slot 101 ", {"1"}},
        CompletionCase{"SlotIndexesOfARouter", "slot 201 ", {}}),
    rowName);

// A studio with two routers (201, 202) and two GPI devices (301, 302), no component: the
// optional DEVICE is offered, and what follows it is completed on the device it names.
class CompletionOnTwoOfEachKind : public ::testing::TestWithParam<CompletionCase> {
protected:
    host_test::ScratchFolder folder{"completion"};
    HostSession session{session_test::twoOfEachKind(folder.path())};
    ScriptInterpreter interpreter{session};
};

TEST_P(CompletionOnTwoOfEachKind, OffersTheDeviceAndWhatItTakes) {
    EXPECT_THAT(interpreter.completions(GetParam().before), ElementsAreArray(GetParam().choices));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionOnTwoOfEachKind,
    ::testing::Values(
        CompletionCase{"RoutersBesideTheDestinations", "route 20", {"201", "202"}},
        CompletionCase{"DestinationsOfTheNamedRouterAndSourcesOfTheFirst",
                       "route 202 ",
                       {"1",         "\"B OUT\"", "1",         "2",         "3",         "4",        "5",
                        "6",         "7",         "8",         "9",         "10",        "11",       "12",
                        "\"CAM 1\"", "\"CAM 2\"", "\"CAM 3\"", "\"CAM 4\"", "\"CAM 5\"", "\"VT 1\"", "\"VT 2\"",
                        "\"GFX 1\"", "\"GFX 2\"", "PGM",       "PVW",       "BARS"}},
        CompletionCase{"SourcesOfTheNamedRouter", "route 202 1 ", {"1", "2", "\"B CAM 1\"", "\"B CAM 2\""}},
        CompletionCase{"GpiDevicesBesideThePoints", "gpi 30", {"301", "302", "30"}},
        CompletionCase{"PointsOfTheNamedDevice", "gpi 302 ", {"1", "2", "3", "4", "5", "6", "7", "8", "0", "1"}},
        CompletionCase{"SourcesOfAnUnknownRouter", "route 209 1 ", {}}),
    rowName);

struct AnswerCase {
    const char* name;
    const char* line;
    const char* failure;          // a piece of it; "" for none
    const char* acknowledgement;  // "" for none
};

class Answer : public RunningComponent, public ::testing::WithParamInterface<AnswerCase> {};

// Near names for a mistyped control, the shown panels for one not shown, and one line
// for each change of the studio (none for a refused one).
TEST_P(Answer, NamesWhatWasMeantAndWhatChanged) {
    const LineResult result = interpreter.execute(GetParam().line);
    if (*GetParam().failure == 0) {
        EXPECT_FALSE(result.failure) << *result.failure;
    } else {
        ASSERT_TRUE(result.failure);
        EXPECT_THAT(*result.failure, HasSubstr(GetParam().failure));
    }
    EXPECT_EQ(result.acknowledgement, GetParam().acknowledgement);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Answer,
    ::testing::Values(
        AnswerCase{"ControlInOtherCase", "press 20 page_3",
                   "unknown control 'page_3' on panel '20'; did you mean 'Page_3'?", ""},
        AnswerCase{"ControlMistyped", "press 20 Pgae_2", "did you mean 'Page_2'?", ""},
        AnswerCase{"ControlFarFromAny", "press 20 Lights", "unknown control 'Lights' on panel '20'", ""},
        AnswerCase{"PanelNotShown", "press 99 Page_1", "panel '99' is not shown (shown: 1, 20)", ""},
        AnswerCase{"Fault", "fault 40 stuck", "", "GPI input 40 now follows its output with fault stuck"},
        AnswerCase{"Gpi", "gpi 14 1", "", "GPI point 14 is now 1"},
        AnswerCase{"FaultInCapitals", "fault 40 Stuck", "", "GPI input 40 now follows its output with fault stuck"},
        AnswerCase{"RouteByNames", "route \"studio out\" \"CAM 2\"", "",
                   "destination 12 STUDIO OUT now takes source 2 CAM 2"},
        AnswerCase{"RouteByNumbers", "route 12 2", "", "destination 12 STUDIO OUT now takes source 2 CAM 2"},
        AnswerCase{"RouteNamingItsRouter", "route 201 12 3", "",
                   "destination 12 STUDIO OUT of router 201 now takes source 3 CAM 3"},
        AnswerCase{"RouteUnknownSource", "route 12 99",
                   "router 201 has no source '99'; its sources are 1 CAM 1, 2 CAM 2, 3 CAM 3, 4 CAM 4, 5 CAM 5, 6 VT "
                   "1, 7 VT 2, 8 GFX 1, 9 GFX 2, 10 PGM, 11 PVW, 12 BARS",
                   ""},
        AnswerCase{"RouteUnknownDestination", "route 5 1",
                   "router 201 has no destination '5'; its destinations are 1 MV 1, 2 MV 2, 3 MV 3, 4 MV 4, 11 FLOOR "
                   "MONITOR, 12 STUDIO OUT",
                   ""},
        AnswerCase{"GpiNamingItsDevice", "gpi 301 14 1", "", "GPI point 14 of device 301 is now 1"},
        AnswerCase{"Slot", "slot 101 1 \"1\"", "", "slot 1 of device 101 now holds \"1\""},
        AnswerCase{"RefusedChange", "gpi 99 1", "GPI point 99 does not exist", ""},
        AnswerCase{"NoChange", "wait 10", "", ""}),
    rowName);

}  // namespace
