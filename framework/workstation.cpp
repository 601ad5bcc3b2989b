#include <cstdlib>

#include "framework/orva_script_helper.h"

int orva_script_helper::workstationNumber() const {
    // orva_string::toInt reads exactly this shape: blanks, a sign, digits; an unset
    // variable (null) reads as "" and so gives 0.
    return orva_string(std::getenv("CC_WORKSTATION")).toInt();
}
