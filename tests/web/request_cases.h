// The request texts of the decoder's tests, shared with the program that writes the
// decoder fuzzer's seeds, so that every row also seeds the fuzzer.
//
// decodedCases: texts that decode to the request (and id) given. refusedCases: texts
// the decoder must refuse, with a piece of the reason it must give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "web/request.h"

namespace request_cases {

using namespace orva::web;
using orva::host::FollowFault;

struct DecodedCase {
    const char* name;
    std::string text;
    Request request;
    std::optional<std::int64_t> id;
};

inline const std::vector<DecodedCase> decodedCases = {
    // clang-format off
    {"Press", R"({"type":"press","panel":"3","control":"StC_FL_On"})", PressRequest{"3", "StC_FL_On", "", ""}, {}},
    {"PressWithPayload", R"({"type":"press","panel":"4","control":"Layout_1","key":"k","value":"v","id":7})",
     PressRequest{"4", "Layout_1", "k", "v"}, 7},
    {"Parent", R"({"id":-2,"type":"parent","text":"myParam=desk"})", ParentRequest{"myParam=desk"}, -2},
    {"ParentEmptyText", R"({"type":"parent","text":""})", ParentRequest{""}, {}},
    {"RouteByName", R"({"type":"route","destination":"STUDIO OUT","source":"CAM 1"})",
     RouteRequest{"STUDIO OUT", "CAM 1"}, {}},
    {"GpiOn", R"({"type":"gpi","point":14,"state":true})", GpiRequest{14, true}, {}},
    {"GpiOff", R"({"type":"gpi","point":0,"state":false})", GpiRequest{0, false}, {}},
    {"FaultStuck", R"({"type":"fault","input":40,"fault":"stuck"})", FaultRequest{40, FollowFault::Stuck}, {}},
    {"FaultAlternate", R"({"type":"fault","input":41,"fault":"alternate"})",
     FaultRequest{41, FollowFault::Alternate}, {}},
    {"RouteOnADevice", R"({"type":"route","destination":"12","source":"3","device":202})",
     RouteRequest{"12", "3", 202}, {}},
    {"GpiOnADevice", R"({"type":"gpi","point":14,"state":true,"device":302})", GpiRequest{14, true, 302}, {}},
    {"FaultOnADevice", R"({"type":"fault","input":40,"fault":"none","device":302})",
     FaultRequest{40, FollowFault::None, 302}, {}},
    {"SlotNegativeIndex", R"({"type":"slot","device":101,"index":-1,"text":"2"})", SlotRequest{101, -1, "2"}, {}},
    {"SlotUnicodeText", R"({"type":"slot","device":102,"index":1,"text":"Caf\u00e9 \"1\""})",
     SlotRequest{102, 1, "Caf\xc3\xa9 \"1\""}, {}},
    {"AdvanceADay", R"({"type":"advance","ms":86400000})", AdvanceRequest{86400000}, {}},
    {"BlanksAround", " \n{\"type\":\"advance\" ,\t\"ms\" : 0 }\n ", AdvanceRequest{0}, {}},
    // clang-format on
};

struct RefusedCase {
    const char* name;
    std::string text;
    std::string reason;  // a piece of the error text
    std::optional<std::int64_t> id;
};

inline const std::vector<RefusedCase> refusedCases = {
    // clang-format off
    {"Empty", "", "malformed JSON at byte 1", {}},
    {"NotJson", "press 3 Page_1", "malformed JSON at byte 1", {}},
    {"Truncated", R"({"type":"press","panel":"3")", "malformed JSON", {}},
    {"TrailingText", R"({"type":"advance","ms":1} x)", "malformed JSON", {}},
    {"NumberOverflow", R"({"type":"advance","ms":1e400})", "malformed JSON: a number beyond what a double holds", {}},
    {"NotUtf8", "{\"type\":\"parent\",\"text\":\"\xff\"}", "malformed JSON", {}},
    {"Array", R"([{"type":"advance","ms":1}])", "a request is a JSON object, not array", {}},
    {"Number", "42", "a request is a JSON object, not number", {}},
    {"NoType", R"({"id":3,"panel":"3"})", "a request names its 'type'", 3},
    {"TypeNotText", R"({"type":7})", "a request names its 'type'", {}},
    {"UnknownType", R"({"type":"quit","id":9})", "unknown request type 'quit'", 9},
    {"IdNotInteger", R"({"type":"advance","ms":1,"id":"a"})", "'id' must be an integer", {}},
    {"IdFraction", R"({"type":"advance","ms":1,"id":1.5})", "'id' must be an integer", {}},
    {"IdTooLarge", R"({"type":"advance","ms":1,"id":18446744073709551615})", "'id' must be an integer", {}},
    {"MissingMember", R"({"type":"press","panel":"3","id":1})", "press: 'control' is missing", 1},
    {"TextNotText", R"({"type":"press","panel":3,"control":"Page_1"})", "press: 'panel' must be a text", {}},
    {"UnknownMember", R"({"type":"gpi","point":1,"state":true,"force":1})",
     "gpi: 'force' is no member of a gpi request", {}},
    {"StateNotBoolean", R"({"type":"gpi","point":1,"state":1})", "gpi: 'state' must be true or false", {}},
    {"PointNegative", R"({"type":"gpi","point":-1,"state":true})", "gpi: 'point' must be an integer from 0", {}},
    {"PointFraction", R"({"type":"gpi","point":1.5,"state":true})", "gpi: 'point' must be an integer", {}},
    {"DeviceNotInteger", R"({"type":"route","destination":"12","source":"3","device":"202"})",
     "route: 'device' must be an integer", {}},
    {"UnknownFault", R"({"type":"fault","input":40,"fault":"broken"})",
     "fault: 'fault' must be none, stuck or alternate", {}},
    {"FaultNotText", R"({"type":"fault","input":40,"fault":1})", "fault: 'fault' must be a text", {}},
    {"DeviceTooLarge", R"({"type":"slot","device":2147483648,"index":1,"text":""})",
     "slot: 'device' must be an integer from -2147483648 to 2147483647", {}},
    {"AdvanceOverADay", R"({"type":"advance","ms":86400001})", "advance: 'ms' must be an integer from 0 to 86400000",
     {}},
    {"AdvanceNegative", R"({"type":"advance","ms":-1})", "advance: 'ms' must be an integer from 0", {}},
    {"LongTypeQuotedShort", R"({"type":")" + std::string(60000, 'x') + R"("})",
     "unknown request type '" + std::string(32, 'x') + "\xe2\x80\xa6 (60000 bytes)' (known: ", {}},
    {"LongTypeCutBeforeACharacter", R"({"type":")" + std::string(31, 'x') + "\xc3\xa9" + std::string(40, 'x') + R"("})",
     "unknown request type '" + std::string(31, 'x') + "\xe2\x80\xa6 (73 bytes)'", {}},
    {"LongMemberQuotedShort", R"({"type":"gpi","point":1,"state":true,")" + std::string(5000, 'm') + R"(":1})",
     "gpi: '" + std::string(32, 'm') + "\xe2\x80\xa6 (5000 bytes)' is no member", {}},
    {"DeepNesting", std::string(3000, '[') + std::string(3000, ']'), "a request is a JSON object", {}},
    // clang-format on
};

}  // namespace request_cases
