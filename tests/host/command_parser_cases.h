// The command texts of the host parser's tests, shared with the program that writes the
// parser fuzzer's seeds, so that every row also seeds the fuzzer.
//
// builderCases: each row calls one real command builder of the framework on a test
// panel; the text it sends must parse to the expected command, with the builder's
// arguments in the fields they name. writtenCases: texts no builder sends that the
// parser still reads, with the command they give. malformedCases: texts
// the parser must refuse, with a piece of the reason it must give.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/command_parser.h"
#include "host/host_command.h"
#include "tests/support/test_panel.h"

namespace command_parser_cases {

using namespace orva::host;

// Each row is run against a fresh recording host and panel. Exactly one text must have been sent
// once build returns, so a build that sends nothing, or sends twice, fails before anything is
// parsed.
struct BuilderCase {
    // GoogleTest wants parameter names that are unique within a suite and made of ASCII letters,
    // digits and underscores, so a new row's name keeps to that.
    const char* name;
    // Returns nothing, because the result is read from the host the panel was made with.
    // PropertyQueryPropertyLast therefore drops the value textGet fills in: only the text it sent
    // matters.
    std::function<void(TestPanel&)> build;
    // Compared field by field with the parsed command, and not in every row equal to the call's
    // arguments. The quote in "Cam 1's" is expected as a backtick, since a quote would end the
    // text field early, and timerStart(4, 0) is expected as a timer without a period, the same
    // command timerStop gives.
    orva::host::HostCommand command;
};

// A command's texts are views of what it was parsed from: a row's expected texts must
// outlive the rows.
inline const std::string longValue(300, 'x');

// Expected fields stand in the order of the sent text, which can differ from the builder's:
// gpiSet(7, true, 14, true) passes the state before the index, yet the row expects 14 first, and
// textGet's leading "value" ends up last. longValue has to stay defined above this table, because
// a row takes a view of it while the table is initialised. The lowest int is written as
// -2147483647 - 1 so that each operand fits an int; 2147483648 does not.
inline const std::vector<BuilderCase> builderCases = {
    // clang-format off
    {"RouterRegister", [](TestPanel& p) { p.routerRegister(201, 12, 12, false); },
     RouterRegister{201, 12, 12, false}},
    {"RouterRegisterAdd", [](TestPanel& p) { p.routerRegister(12, 3, 3, true); },
     RouterRegister{12, 3, 3, true}},
    {"RouterPoll", [](TestPanel& p) { p.routerPoll(201, 0, 0); },
     RouterPoll{201, 0, 0}},
    {"RouterUnregisterNegative", [](TestPanel& p) { p.routerUnregister(-3); },
     RouterUnregister{-3}},
    {"InfoRegister", [](TestPanel& p) { p.infoRegister(101, 1, 1, false); },
     InfoRegister{101, 1, 1, false}},
    {"InfoRegisterAdd", [](TestPanel& p) { p.infoRegister(101, 5, 9, true); },
     InfoRegister{101, 5, 9, true}},
    {"InfoPoll", [](TestPanel& p) { p.infoPoll(101, 1, 1); },
     InfoPoll{101, 1, 1}},
    {"InfoUnregister", [](TestPanel& p) { p.infoUnregister(101); },
     InfoUnregister{101}},
    {"InfoWrite", [](TestPanel& p) { p.infoWrite(33, "1", 5, true); },
     InfoWrite{33, "1", 5, true}},
    {"InfoWritePlaceholderKept", [](TestPanel& p) { p.infoWrite(33, "50%1", 5, false); },
     InfoWrite{33, "50%1", 5, false}},
    {"InfoWriteEmptyValue", [](TestPanel& p) { p.infoWrite(102, "", 1003, true); },
     InfoWrite{102, "", 1003, true}},
    {"InfoWriteBlanksInValue", [](TestPanel& p) { p.infoWrite(102, " a  b ", 7, true); },
     InfoWrite{102, " a  b ", 7, true}},
    {"InfoWriteQuoteInValue", [](TestPanel& p) { p.infoWrite(102, "Cam 1's", 7, true); },
     InfoWrite{102, "Cam 1`s", 7, true}},
    {"InfoWriteLongValue", [](TestPanel& p) { p.infoWrite(102, longValue.c_str(), 7, true); },
     InfoWrite{102, longValue, 7, true}},
    {"GpiRegister", [](TestPanel& p) { p.gpiRegister(301, 13, 20, false); },
     GpiRegister{301, 13, 20, false}},
    {"GpiRegisterAdd", [](TestPanel& p) { p.gpiRegister(7, 39, 41, true); },
     GpiRegister{7, 39, 41, true}},
    {"GpiPoll", [](TestPanel& p) { p.gpiPoll(7, 13, 41); },
     GpiPoll{7, 13, 41}},
    {"GpiUnregister", [](TestPanel& p) { p.gpiUnregister(7); },
     GpiUnregister{7}},
    {"GpiSetIndexBeforeState", [](TestPanel& p) { p.gpiSet(7, true, 14, true); },
     GpiSet{7, 14, true, true}},
    {"GpiSetOff", [](TestPanel& p) { p.gpiSet(301, false, 13, false); },
     GpiSet{301, 13, false, false}},
    {"TimerStart", [](TestPanel& p) { p.timerStart(4, 800); },
     Timer{4, 800}},
    {"TimerStartZeroStops", [](TestPanel& p) { p.timerStart(4, 0); },
     Timer{4, std::nullopt}},
    {"TimerStop", [](TestPanel& p) { p.timerStop(7); },
     Timer{7, std::nullopt}},
    {"ExtremeNumbers", [](TestPanel& p) { p.routerPoll(-2147483647 - 1, 2147483647, 0); },
     RouterPoll{-2147483647 - 1, 2147483647, 0}},
    {"ControlEnable", [](TestPanel& p) { p.controlEnable("4", "Confirm"); },
     ControlEnable{"4", "Confirm"}},
    {"ControlDisable", [](TestPanel& p) { p.controlDisable("4", "Confirm"); },
     ControlDisable{"4", "Confirm"}},
    {"ControlEmptyTexts", [](TestPanel& p) { p.controlDisable("", ""); },
     ControlDisable{"", ""}},
    {"TextPut", [](TestPanel& p) { p.textPut("statesheet", "ZRSourceSelected", "20", "Page_1"); },
     TextPut{"statesheet", "ZRSourceSelected", "20", "Page_1"}},
    {"TextPutDottedProperty", [](TestPanel& p) { p.textPut("colour.background", "red", "3", "StC_FL_Stat"); },
     TextPut{"colour.background", "red", "3", "StC_FL_Stat"}},
    {"TextPutEqualsInValue", [](TestPanel& p) { p.textPut("text", "a=b", "1", "WS_ID"); },
     TextPut{"text", "a=b", "1", "WS_ID"}},
    {"TextPutEmptyValue", [](TestPanel& p) { p.textPut("text", "", "2", "Video_to_Line"); },
     TextPut{"text", "", "2", "Video_to_Line"}},
    {"TextPutBlanksInValue", [](TestPanel& p) { p.textPut("text", "Workstation 3 - Gallery", "1", "WS_ID"); },
     TextPut{"text", "Workstation 3 - Gallery", "1", "WS_ID"}},
    {"PanelInit", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", ""); },
     PanelInit{"1", "Home_Page.orva_ui", std::nullopt}},
    {"PanelInitExtra", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", "x"); },
     PanelInit{"1", "Home_Page.orva_ui", "x"}},
    {"PanelShow", [](TestPanel& p) { p.panelShow("20", "Home_Menu.orva_ui", ""); },
     PanelShow{"20", "Home_Menu.orva_ui", std::nullopt}},
    {"PanelRemove", [](TestPanel& p) { p.panelRemove("2"); },
     PanelRemove{"2"}},
    {"DeviceQuery", [](TestPanel& p) { p.getDevice("StC TX State", nullptr, nullptr); },
     DeviceQuery{"StC TX State"}},
    {"ControlQuery", [](TestPanel& p) { p.findControls("1", "alm_"); },
     ControlQuery{"1", "alm_"}},
    {"PropertyQueryPropertyLast", [](TestPanel& p) { orva_string value; p.textGet("value", "1", "alm_1", value); },
     PropertyQuery{"1", "alm_1", "value"}},
    // clang-format on
};

// Carries the text itself instead of a call, for spellings that have no builder behind them. A row
// belongs here only if the parser accepts it; a refused text goes to malformedCases.
struct WrittenCase {
    const char* name;
    // Owned by the row, so it outlives the parsed command a test compares, which may hold views of
    // it.
    std::string text;
    // Numbers count by value, not by spelling: "-0" must give 0 and "-00" must give false. The row
    // for -2147483648 also rules out reading the digits into a positive int before negating, as
    // 2147483648 is one above the largest int.
    orva::host::HostCommand command;
};

// The numbers a component may write in forms of its own: any decimal that fits in 32
// bits, however many zeros lead it.
inline const std::vector<WrittenCase> writtenCases = {
    {"LeadingZeros", "RU 007", RouterUnregister{7}},
    {"MoreLeadingZerosThanIntDigits", "RU -000000000000002147483648", RouterUnregister{-2147483647 - 1}},
    {"MinusZero", "RU -0", RouterUnregister{0}},
    {"FlagsWithLeadingZeros", "GS 1 2 01 -00", GpiSet{1, 2, true, false}},
};

// Joins the copies with nothing between them, so a separator has to be part of the piece; 0 or
// fewer times gives an empty string. ManyFields passes " 1" 200 times after "RR", which makes 402
// characters with one space before each field and none at the end.
inline std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Being refused is not enough for a row to pass: the error must also contain the reason, so a text
// turned away for another fault than the one it was written for still fails.
struct MalformedCase {
    const char* name;
    // A std::string rather than a plain literal, because Huge and ManyFields put theirs together
    // when the table is initialised.
    std::string text;
    // Matched anywhere in the error, so a short piece leaves the rest of the wording free, while a
    // long one such as "(RP device first last), got 2" pins the usage and the count too. An empty
    // piece would match any error.
    const char* reason;  // a piece of the error text
};

// Many rows sit one step outside a limit: '@' and '[' are the ASCII neighbours of 'A' and 'Z', and
// 2147483648 is one above the largest int. 184467440737095516161 is ten times 2^64 plus 1, which a
// wrapping 64-bit sum would read as 1. Others fix which error wins: "RP 1x2 3" reports its two
// fields, not the bad number, and an open quote in field 6 is reported before the field count.
// Huge exceeds maxCommandLength by the 11 characters around its value.
inline const std::vector<MalformedCase> malformedCases = {
    {"Empty", "", "empty command"},
    {"OneLetter", "R", "two upper-case letters"},
    {"LowerCase", "rr 1 2 3", "two upper-case letters"},
    {"UnknownLetters", "ZZ 1", "unknown command 'ZZ'"},
    {"UnknownFirstLetters", "AA 1", "unknown command 'AA'"},
    {"UnknownBesideAKnownPair", "AT", "unknown command 'AT'"},
    {"BelowTheLetters", "@S", "two upper-case letters"},
    {"AboveTheLetters", "[S", "two upper-case letters"},
    {"SecondBelowTheLetters", "A@", "two upper-case letters"},
    {"FieldBeyondTheLongestRule", "GR 1 2 3 'ADD' 5", "GR takes 3 or more fields"},
    {"SyntaxBeyondTheLongestRule", "RR 1 2 3 4 5 'x", "unterminated quote in field 6"},
    {"NoSpaceAfterLetters", "RR1 2 3", "does not follow a space"},
    {"TwoSpaces", "RR 1  2 3", "field 2 is empty"},
    {"TrailingSpace", "RU 1 ", "field 2 is empty"},
    {"TooFewNumbers", "RR 1 2", "RR takes 3 or more fields"},
    {"TooManyNumbers", "RP 1 2 3 4", "RP takes 3 fields"},
    {"AddNotAllowed", "RP 1 2 3 'ADD'", "RP takes 3 fields"},
    {"AddMisspelt", "GR 1 2 3 'add'", "must be 'ADD'"},
    {"AddUnquoted", "GR 1 2 3 ADD", "must be 'ADD'"},
    {"NotANumber", "RR 12 x 3", "field 2 is not a 32-bit decimal number: 'x'"},
    {"PlusSign", "RU +3", "not a 32-bit decimal number"},
    {"NumberWithLetters", "GU 30a", "not a 32-bit decimal number"},
    {"NumberRunsIntoTheNextField", "RP 1x2 3", "RP takes 3 fields (RP device first last), got 2"},
    {"TextRunsIntoTheNextField", "CE '4'x'Confirm'", "goes on after its closing quote"},
    {"AboveIntMax", "RU 2147483648", "not a 32-bit decimal number"},
    {"TenTimesTwoToTheSixtyFourPlusOne", "RU 184467440737095516161", "not a 32-bit decimal number"},
    {"MinusAlone", "RU -", "not a 32-bit decimal number"},
    {"TwoMinuses", "RU --1", "not a 32-bit decimal number"},
    {"MinusAfterDigits", "RU 1-", "not a 32-bit decimal number"},
    {"BelowIntMin", "RU -2147483649", "not a 32-bit decimal number"},
    {"QuotedNumber", "RU '3'", "must be a number"},
    {"UnquotedText", "PR 2", "must be a quoted text"},
    {"UnterminatedQuote", "PR '2", "unterminated quote in field 1"},
    {"UnterminatedLastQuote", "CE '4' 'Confirm", "unterminated quote in field 2"},
    {"QuoteInsideText", "CE '4' 'Con'firm'", "goes on after its closing quote"},
    {"TextFieldsMissing", "TG '1' 'WS_ID'", "TG takes 3 fields"},
    {"TextPutWithoutEquals", "TP 'text' '1' 'WS_ID'", "must be 'property=value'"},
    {"TextPutEmptyProperty", "TP '=x' '1' 'WS_ID'", "must be 'property=value'"},
    {"GpiStateNotBoolean", "GS 7 14 2 1", "field 3 must be 0 or 1"},
    {"InfoFlagNotBoolean", "IW 33 '1' 5 -1", "field 4 must be 0 or 1"},
    {"TimerZeroPeriod", "ET 4 0", "timer period must be above 0"},
    {"TimerNegativePeriod", "ET 4 -800", "timer period must be above 0"},
    {"TeardownWithField", "AS 1", "AS takes 0 fields"},
    {"Huge", "IW 1 '" + std::string(orva::host::maxCommandLength, 'x') + "' 1 1", "too long"},
    {"ManyFields", "RR" + repeated(" 1", 200), "RR takes 3 or more fields"},
};

}  // namespace command_parser_cases
