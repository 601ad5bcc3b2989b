// JSON out of the console: texts from the component and the studio may hold any bytes,
// so bytes that are no UTF-8 are replaced (U+FFFD) instead of throwing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace orva::web::detail {

inline std::string jsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orva::web::detail
