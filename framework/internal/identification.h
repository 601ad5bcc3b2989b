// The identification text the built library carries, for tools such as `strings`.
// Nothing reads it at run time; the dispatcher's translation unit refers to it so that
// linking the framework from its static library always brings it along.
#pragma once

namespace orva::detail {
extern const char identification[];
}  // namespace orva::detail
