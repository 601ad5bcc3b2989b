// JSON out of the console, its members in the order written ("type" first): texts from
// the component and the studio may hold any bytes, so bytes that are no UTF-8 are
// replaced (U+FFFD) instead of throwing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace orva::web::detail {

using Json = nlohmann::ordered_json;

inline std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace orva::web::detail
