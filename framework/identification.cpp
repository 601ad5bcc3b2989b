#include "framework/internal/identification.h"

namespace orva::detail {

// `used` keeps the compiler from dropping it, `retain` keeps the linker's section
// garbage collection from dropping it.
[[gnu::used, gnu::retain]] const char identification[] =
    "ORVA_SIG,name=orva_script_helper,type=LIB,version=4.8.6.0,date=16/06/2017,"
    "author=Studio C panel project";

}  // namespace orva::detail
