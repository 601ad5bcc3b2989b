// The text of interface/orva_interface.h as this validator was built with it, so that
// `orva-validate --list --verbose` can show the line each check's promise comes from.
#pragma once

#include <string_view>

namespace orva::validate {

std::string_view interfaceText();
inline constexpr std::string_view interfaceHeader = "interface/orva_interface.h";

}  // namespace orva::validate
