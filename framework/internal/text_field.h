// Text fields of host commands and queries stand between single quotes, and the host
// protocol has no escape for a quote inside one. textField gives the text to put between
// the quotes: every "'" becomes "`" (a grave accent), nothing else changes.
//   textField("Cam 1's view") gives "Cam 1`s view"; textField("a=b c") gives "a=b c"
#pragma once

#include "hostlib/orva_string.h"

namespace orva::detail {
orva_string textField(const orva_string& text);
}  // namespace orva::detail
