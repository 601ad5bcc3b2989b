// A Studio C panel on a host that knows the studio's devices, sent the events the input
// spells in the text form of panel_steps.h: any sequence of buttons, revertives, timers,
// parent messages and a destroy must be handled without a memory error or undefined
// behaviour. Events after the destroy are refused by the session, not delivered.
#include <cstdint>
#include <string_view>

#include "panel/factory.h"
#include "testing/component_session.h"
#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orva::testing::ComponentSession session;
    panel_test::scriptStudioDevices(session.host());
    session.start(&load_orva_client_script, "");
    for (const panel_test::Step& step : panel_test::parseSteps({reinterpret_cast<const char*>(data), size})) {
        if (!session.alive()) {
            break;
        }
        session.deliver(step);
    }
    return 0;
}
