// What a browser asks of the console: one JSON object per WebSocket text message, its
// "type" naming the operator's action, the other members its arguments, and an
// optional integer "id" that the answer repeats:
//
//   {"type":"press","panel":"3","control":"StC_FL_On"}      "key" and "value" optional
//   {"type":"parent","text":"myParam=desk","id":7}
//   {"type":"route","destination":"12","source":"CAM 1"}    numbers or names, as text
//   {"type":"gpi","point":14,"state":true}
//   {"type":"fault","input":40,"fault":"stuck"}             none, stuck or alternate
// route, gpi and fault may name their "device" (an integer), as the studio needs when it
// has more than one router or GPI device; without it they act on the first.
//   {"type":"slot","device":101,"index":1,"text":"2"}
//   {"type":"advance","ms":1000}                            0 to a day, virtual clock only
//
// decodeRequest() gives the typed request, or an error naming the member at fault
// ("press: 'panel' must be a text") with the id when it could be read. Malformed JSON,
// an unknown type, a missing, mistyped or unknown member and an integer out of range
// are all errors; no input throws or reads out of bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/devices.h"

namespace orva::web {

struct PressRequest {
    static constexpr std::string_view type = "press";
    std::string panel, control, key, value;
    bool operator==(const PressRequest&) const = default;
};
struct ParentRequest {
    static constexpr std::string_view type = "parent";
    std::string text;
    bool operator==(const ParentRequest&) const = default;
};
struct RouteRequest {
    static constexpr std::string_view type = "route";
    std::string destination, source;
    std::optional<int> device = std::nullopt;
    bool operator==(const RouteRequest&) const = default;
};
struct GpiRequest {
    static constexpr std::string_view type = "gpi";
    int point = 0;
    bool state = false;
    std::optional<int> device = std::nullopt;
    bool operator==(const GpiRequest&) const = default;
};
struct FaultRequest {
    static constexpr std::string_view type = "fault";
    int input = 0;
    host::FollowFault fault = host::FollowFault::None;
    std::optional<int> device = std::nullopt;
    bool operator==(const FaultRequest&) const = default;
};
struct SlotRequest {
    static constexpr std::string_view type = "slot";
    int device = 0, index = 0;
    std::string text;
    bool operator==(const SlotRequest&) const = default;
};
struct AdvanceRequest {
    static constexpr std::string_view type = "advance";
    std::int64_t ms = 0;
    bool operator==(const AdvanceRequest&) const = default;
};

using Request =
    std::variant<PressRequest, ParentRequest, RouteRequest, GpiRequest, FaultRequest, SlotRequest, AdvanceRequest>;

struct DecodedRequest {
    std::optional<std::int64_t> id;
    Request request;
};
struct RequestError {
    std::optional<std::int64_t> id;
    std::string text;
};

std::variant<DecodedRequest, RequestError> decodeRequest(std::string_view text);

// The request's "type": requestType(GpiRequest{}) gives "gpi".
std::string_view requestType(const Request& request);

}  // namespace orva::web
