// The one shared constant empty text that every unfilled token, part, key and value
// pointer of the framework's parsed texts points to, so that none of them is ever null.
#pragma once

namespace orva::detail {
inline constexpr char emptyText[] = "";
}  // namespace orva::detail
