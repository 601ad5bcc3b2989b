#include "framework/internal/text_field.h"

#include <algorithm>
#include <string>

namespace orva::detail {

orva_string textField(const orva_string& text) {
    std::string field(text.c_str());
    std::replace(field.begin(), field.end(), '\'', '`');
    return orva_string(field.c_str());
}

}  // namespace orva::detail
