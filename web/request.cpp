#include "web/request.h"

#include <array>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "host/host_session.h"
#include "web/internal/quoted_text.h"

namespace orva::web {

namespace {

using nlohmann::json;

constexpr std::int64_t intLeast = std::numeric_limits<int>::min();
constexpr std::int64_t intMost = std::numeric_limits<int>::max();

// Reads the members of one request object; the first problem wins, and a member the
// decoder never asked for is one too.
class Members {
public:
    Members(const json& object, std::string_view type) : object_(object), type_(type) {}

    std::string text(const char* name, bool optional = false) {
        const json* member = find(name, optional);
        if (member == nullptr) {
            return {};
        }
        if (!member->is_string()) {
            fail(name, "must be a text");
            return {};
        }
        return member->get<std::string>();
    }

    std::int64_t integer(const char* name, std::int64_t least, std::int64_t most) {
        const json* member = find(name, false);
        if (member == nullptr) {
            return 0;
        }
        if (!member->is_number_integer() ||
            (member->is_number_unsigned() && member->get<std::uint64_t>() > INT64_MAX) ||
            member->get<std::int64_t>() < least || member->get<std::int64_t>() > most) {
            fail(name, "must be an integer from " + std::to_string(least) + " to " + std::to_string(most));
            return 0;
        }
        return member->get<std::int64_t>();
    }

    // Nothing when the member is left out.
    std::optional<int> optionalInteger(const char* name, std::int64_t least, std::int64_t most) {
        if (object_.find(name) == object_.end()) {
            read_.insert(name);
            return std::nullopt;
        }
        return static_cast<int>(integer(name, least, most));
    }

    bool boolean(const char* name) {
        const json* member = find(name, false);
        if (member != nullptr && !member->is_boolean()) {
            fail(name, "must be true or false");
            return false;
        }
        return member != nullptr && member->get<bool>();
    }

    host::FollowFault fault(const char* name) {
        const std::string given = text(name);
        const auto fault = host::faultFromName(given);
        if (!fault && !problem_) {
            fail(name, "must be none, stuck or alternate");
        }
        return fault.value_or(host::FollowFault::None);
    }

    // The problem, once every member was read.
    std::optional<std::string> problem() {
        for (const auto& [name, value] : object_.items()) {
            if (!problem_ && !read_.contains(name)) {
                fail(name, "is no member of a " + std::string(type_) + " request");
            }
        }
        return problem_;
    }

private:
    const json* find(const std::string& name, bool optional) {
        read_.insert(name);
        const auto member = object_.find(name);
        if (member == object_.end()) {
            if (!optional) {
                fail(name, "is missing");
            }
            return nullptr;
        }
        return &*member;
    }

    void fail(const std::string& name, const std::string& why) {
        if (!problem_) {
            problem_ = std::string(type_) + ": '" + detail::quotedPrefix(name) + "' " + why;
        }
    }

    const json& object_;
    std::string_view type_;
    std::set<std::string, std::less<>> read_{"type", "id"};
    std::optional<std::string> problem_;
};

struct RequestRule {
    std::string_view type;
    Request (*decode)(Members& members);
};

// Members are read in the order written: a braced list evaluates left to right.
constexpr std::array<RequestRule, 7> rules{{
    {PressRequest::type,
     [](Members& m) -> Request {
         return PressRequest{m.text("panel"), m.text("control"), m.text("key", true), m.text("value", true)};
     }},
    {ParentRequest::type, [](Members& m) -> Request { return ParentRequest{m.text("text")}; }},
    {RouteRequest::type,
     [](Members& m) -> Request {
         return RouteRequest{m.text("destination"), m.text("source"), m.optionalInteger("device", intLeast, intMost)};
     }},
    {GpiRequest::type,
     [](Members& m) -> Request {
         return GpiRequest{static_cast<int>(m.integer("point", 0, intMost)), m.boolean("state"),
                           m.optionalInteger("device", intLeast, intMost)};
     }},
    {FaultRequest::type,
     [](Members& m) -> Request {
         return FaultRequest{static_cast<int>(m.integer("input", 0, intMost)), m.fault("fault"),
                             m.optionalInteger("device", intLeast, intMost)};
     }},
    {SlotRequest::type,
     [](Members& m) -> Request {
         return SlotRequest{static_cast<int>(m.integer("device", intLeast, intMost)),
                            static_cast<int>(m.integer("index", intLeast, intMost)), m.text("text")};
     }},
    {AdvanceRequest::type,
     [](Members& m) -> Request { return AdvanceRequest{m.integer("ms", 0, host::HostSession::longestWaitMs)}; }},
}};

std::string knownTypes() {
    std::string known;
    for (const RequestRule& rule : rules) {
        known += (known.empty() ? "" : ", ") + std::string(rule.type);
    }
    return known;
}

}  // namespace

std::string_view requestType(const Request& request) {
    return std::visit([](const auto& typed) { return std::decay_t<decltype(typed)>::type; }, request);
}

std::variant<DecodedRequest, RequestError> decodeRequest(std::string_view text) {
    json message;
    try {
        message = json::parse(text);
    } catch (const json::parse_error& error) {
        return RequestError{std::nullopt, "malformed JSON at byte " + std::to_string(error.byte)};
    } catch (const json::out_of_range&) {
        return RequestError{std::nullopt, "malformed JSON: a number beyond what a double holds"};
    }
    if (!message.is_object()) {
        return RequestError{std::nullopt, "a request is a JSON object, not " + std::string(message.type_name())};
    }
    std::optional<std::int64_t> id;
    if (const auto given = message.find("id"); given != message.end()) {
        if (!given->is_number_integer() || (given->is_number_unsigned() && given->get<std::uint64_t>() > INT64_MAX)) {
            return RequestError{std::nullopt, "'id' must be an integer"};
        }
        id = given->get<std::int64_t>();
    }
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) {
        return RequestError{id, "a request names its 'type' as a text: " + knownTypes()};
    }
    const std::string& name = type->get_ref<const std::string&>();
    for (const RequestRule& rule : rules) {
        if (rule.type != name) {
            continue;
        }
        Members members(message, rule.type);
        Request request = rule.decode(members);
        if (std::optional<std::string> problem = members.problem()) {
            return RequestError{id, std::move(*problem)};
        }
        return DecodedRequest{id, std::move(request)};
    }
    return RequestError{id, "unknown request type '" + detail::quotedPrefix(name) + "' (known: " + knownTypes() + ")"};
}

}  // namespace orva::web
