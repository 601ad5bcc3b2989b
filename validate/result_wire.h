// A check's result as bytes, for the runner process that ran it (--jobs) to send to the
// validator: every field a text written "<decimal length>:<bytes>", lists as their
// count and then their texts, so that any byte (NUL, bytes not in UTF-8) goes through.
//
//   std::string bytes = serialised(result);
//   CheckResult back = named;             // name, level and description known already
//   deserialise(bytes, back)              true, back's outcome, time and verdict as sent
//
// deserialise() gives false for bytes that are cut short, overlong or malformed, and
// never reads outside `bytes`; a list claims at most maxListLength texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "validate/validation_run.h"

namespace orva::validate {

inline constexpr std::size_t maxListLength = 1 << 20;

std::string serialised(const CheckResult& result);
bool deserialise(std::string_view bytes, CheckResult& result);

}  // namespace orva::validate
