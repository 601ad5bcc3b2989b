// What the browser console's tests share: the checked-in studio on the virtual clock
// with the real component, as orva-host runs it.
#pragma once

#include "host/host_session.h"
#include "tests/host/session_test_helpers.h"

namespace web_test {

inline orva::host::SessionOptions studioWithComponent() {
    orva::host::SessionOptions options = session_test::checkedInStudio();
    options.componentPath = ORVA_COMPONENT_PATH;
    return options;
}

}  // namespace web_test
