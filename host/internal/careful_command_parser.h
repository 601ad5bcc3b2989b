// The command parser without its quick pass: every text goes through the careful pass
// that parseHostCommand keeps for the texts its quick pass refuses. It gives the same
// command or the same error as parseHostCommand for every text, only more slowly; the
// parser's tests and fuzzer hold the two to that.
#pragma once

#include <string_view>

#include "host/command_parser.h"

namespace orva::host::detail {

ParsedCommand parseHostCommandCarefully(std::string_view text);

}  // namespace orva::host::detail
