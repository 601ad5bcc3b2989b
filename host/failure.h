// Failure: the result of a host operation that can be refused. Empty when it was done;
// otherwise the reason, naming what is at fault ("unknown device 7").
#pragma once

#include <optional>
#include <string>

namespace orva::host {

using Failure = std::optional<std::string>;

}  // namespace orva::host
