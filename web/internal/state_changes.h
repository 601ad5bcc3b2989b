// What differs between two states of the browser console (console_state.h has both
// layouts): the members of a "changes" message, without its "type"; an empty object
// when the states are the same.
//
//   stateChanges(before, after) == {{"points", {{{"point", 14}, {"state", 1}}}}}
//
// A panel shown anew, or whose layout or reload error is another, comes whole; a router, GPI device or
// set of information drivers that is another device (a number, a name or the list of
// its sources, destinations or points changed) comes whole too.
#pragma once

#include "web/internal/json_text.h"

namespace orva::web::detail {

Json stateChanges(const Json& before, const Json& after);

}  // namespace orva::web::detail
