// The command texts of the host parser's tests, shared with the program that writes the
// parser fuzzer's seeds, so that every row also seeds the fuzzer.
//
// builderCases: each row calls one real command builder of the framework on a test
// panel; the text it sends must parse to the expected command. malformedCases: texts
// the parser must refuse, with a piece of the reason it must give.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/command_parser.h"
#include "tests/support/test_panel.h"

namespace command_parser_cases {

struct BuilderCase {
    const char* name;
    std::function<void(TestPanel&)> build;
    CommandKind kind;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    bool add = false;
    std::string property;
    std::string value;
};

inline const std::vector<BuilderCase> builderCases = {
    // clang-format off
    {"RouterRegister", [](TestPanel& p) { p.routerRegister(201, 12, 12, false); },
     CommandKind::RouterRegister, {201, 12, 12}, {}, false, "", ""},
    {"RouterRegisterAdd", [](TestPanel& p) { p.routerRegister(12, 3, 3, true); },
     CommandKind::RouterRegister, {12, 3, 3}, {}, true, "", ""},
    {"RouterPoll", [](TestPanel& p) { p.routerPoll(201, 0, 0); },
     CommandKind::RouterPoll, {201, 0, 0}, {}, false, "", ""},
    {"RouterUnregisterNegative", [](TestPanel& p) { p.routerUnregister(-3); },
     CommandKind::RouterUnregister, {-3}, {}, false, "", ""},
    {"InfoRegister", [](TestPanel& p) { p.infoRegister(101, 1, 1, false); },
     CommandKind::InfoRegister, {101, 1, 1}, {}, false, "", ""},
    {"InfoRegisterAdd", [](TestPanel& p) { p.infoRegister(101, 5, 9, true); },
     CommandKind::InfoRegister, {101, 5, 9}, {}, true, "", ""},
    {"InfoPoll", [](TestPanel& p) { p.infoPoll(101, 1, 1); },
     CommandKind::InfoPoll, {101, 1, 1}, {}, false, "", ""},
    {"InfoUnregister", [](TestPanel& p) { p.infoUnregister(101); },
     CommandKind::InfoUnregister, {101}, {}, false, "", ""},
    {"InfoWrite", [](TestPanel& p) { p.infoWrite(33, "1", 5, true); },
     CommandKind::InfoWrite, {33, 5, 1}, {"1"}, false, "", ""},
    {"InfoWritePlaceholderKept", [](TestPanel& p) { p.infoWrite(33, "50%1", 5, false); },
     CommandKind::InfoWrite, {33, 5, 0}, {"50%1"}, false, "", ""},
    {"InfoWriteEmptyValue", [](TestPanel& p) { p.infoWrite(102, "", 1003, true); },
     CommandKind::InfoWrite, {102, 1003, 1}, {""}, false, "", ""},
    {"InfoWriteBlanksInValue", [](TestPanel& p) { p.infoWrite(102, " a  b ", 7, true); },
     CommandKind::InfoWrite, {102, 7, 1}, {" a  b "}, false, "", ""},
    {"InfoWriteQuoteInValue", [](TestPanel& p) { p.infoWrite(102, "Cam 1's", 7, true); },
     CommandKind::InfoWrite, {102, 7, 1}, {"Cam 1`s"}, false, "", ""},
    {"InfoWriteLongValue", [](TestPanel& p) { p.infoWrite(102, std::string(300, 'x').c_str(), 7, true); },
     CommandKind::InfoWrite, {102, 7, 1}, {std::string(300, 'x')}, false, "", ""},
    {"GpiRegister", [](TestPanel& p) { p.gpiRegister(301, 13, 20, false); },
     CommandKind::GpiRegister, {301, 13, 20}, {}, false, "", ""},
    {"GpiRegisterAdd", [](TestPanel& p) { p.gpiRegister(7, 39, 41, true); },
     CommandKind::GpiRegister, {7, 39, 41}, {}, true, "", ""},
    {"GpiPoll", [](TestPanel& p) { p.gpiPoll(7, 13, 41); },
     CommandKind::GpiPoll, {7, 13, 41}, {}, false, "", ""},
    {"GpiUnregister", [](TestPanel& p) { p.gpiUnregister(7); },
     CommandKind::GpiUnregister, {7}, {}, false, "", ""},
    {"GpiSetIndexBeforeState", [](TestPanel& p) { p.gpiSet(7, true, 14, true); },
     CommandKind::GpiSet, {7, 14, 1, 1}, {}, false, "", ""},
    {"GpiSetOff", [](TestPanel& p) { p.gpiSet(301, false, 13, false); },
     CommandKind::GpiSet, {301, 13, 0, 0}, {}, false, "", ""},
    {"TimerStart", [](TestPanel& p) { p.timerStart(4, 800); },
     CommandKind::Timer, {4, 800}, {}, false, "", ""},
    {"TimerStartZeroStops", [](TestPanel& p) { p.timerStart(4, 0); },
     CommandKind::Timer, {4}, {}, false, "", ""},
    {"TimerStop", [](TestPanel& p) { p.timerStop(7); },
     CommandKind::Timer, {7}, {}, false, "", ""},
    {"ExtremeNumbers", [](TestPanel& p) { p.routerPoll(-2147483647 - 1, 2147483647, 0); },
     CommandKind::RouterPoll, {-2147483647 - 1, 2147483647, 0}, {}, false, "", ""},
    {"ControlEnable", [](TestPanel& p) { p.controlEnable("4", "Confirm"); },
     CommandKind::ControlEnable, {}, {"4", "Confirm"}, false, "", ""},
    {"ControlDisable", [](TestPanel& p) { p.controlDisable("4", "Confirm"); },
     CommandKind::ControlDisable, {}, {"4", "Confirm"}, false, "", ""},
    {"ControlEmptyTexts", [](TestPanel& p) { p.controlDisable("", ""); },
     CommandKind::ControlDisable, {}, {"", ""}, false, "", ""},
    {"TextPut", [](TestPanel& p) { p.textPut("statesheet", "ZRSourceSelected", "20", "Page_1"); },
     CommandKind::TextPut, {}, {"20", "Page_1"}, false, "statesheet", "ZRSourceSelected"},
    {"TextPutDottedProperty", [](TestPanel& p) { p.textPut("colour.background", "red", "3", "StC_FL_Stat"); },
     CommandKind::TextPut, {}, {"3", "StC_FL_Stat"}, false, "colour.background", "red"},
    {"TextPutEqualsInValue", [](TestPanel& p) { p.textPut("text", "a=b", "1", "WS_ID"); },
     CommandKind::TextPut, {}, {"1", "WS_ID"}, false, "text", "a=b"},
    {"TextPutEmptyValue", [](TestPanel& p) { p.textPut("text", "", "2", "Video_to_Line"); },
     CommandKind::TextPut, {}, {"2", "Video_to_Line"}, false, "text", ""},
    {"TextPutBlanksInValue", [](TestPanel& p) { p.textPut("text", "Workstation 3 - Gallery", "1", "WS_ID"); },
     CommandKind::TextPut, {}, {"1", "WS_ID"}, false, "text", "Workstation 3 - Gallery"},
    {"PanelInit", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", ""); },
     CommandKind::PanelInit, {}, {"1", "Home_Page.orva_ui"}, false, "", ""},
    {"PanelInitExtra", [](TestPanel& p) { p.panelInit("1", "Home_Page.orva_ui", "x"); },
     CommandKind::PanelInit, {}, {"1", "Home_Page.orva_ui", "x"}, false, "", ""},
    {"PanelShow", [](TestPanel& p) { p.panelShow("20", "Home_Menu.orva_ui", ""); },
     CommandKind::PanelShow, {}, {"20", "Home_Menu.orva_ui"}, false, "", ""},
    {"PanelRemove", [](TestPanel& p) { p.panelRemove("2"); },
     CommandKind::PanelRemove, {}, {"2"}, false, "", ""},
    {"DeviceQuery", [](TestPanel& p) { p.getDevice("StC TX State", nullptr, nullptr); },
     CommandKind::DeviceQuery, {}, {"StC TX State"}, false, "", ""},
    {"ControlQuery", [](TestPanel& p) { p.findControls("1", "alm_"); },
     CommandKind::ControlQuery, {}, {"1", "alm_"}, false, "", ""},
    {"PropertyQueryPropertyLast", [](TestPanel& p) { orva_string value; p.textGet("value", "1", "alm_1", value); },
     CommandKind::PropertyQuery, {}, {"1", "alm_1", "value"}, false, "", ""},
    // clang-format on
};

inline std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct MalformedCase {
    const char* name;
    std::string text;
    const char* reason;  // a piece of the error text
};

inline const std::vector<MalformedCase> malformedCases = {
    {"Empty", "", "empty command"},
    {"OneLetter", "R", "two upper-case letters"},
    {"LowerCase", "rr 1 2 3", "two upper-case letters"},
    {"UnknownLetters", "ZZ 1", "unknown command 'ZZ'"},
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
    {"AboveIntMax", "RU 2147483648", "not a 32-bit decimal number"},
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
    {"Huge", "IW 1 '" + std::string(maxCommandLength, 'x') + "' 1 1", "too long"},
    {"ManyFields", "RR" + repeated(" 1", 200), "RR takes 3 or more fields"},
};

}  // namespace command_parser_cases
