// A Studio C panel on a host that knows the studio's devices, sent the events the input
// spells in the text form of panel_steps.h: any sequence of buttons, revertives, timers
// and parent messages must be handled without a memory error or undefined behaviour.
#include <cstdint>
#include <memory>
#include <string_view>

#include "panel/factory.h"
#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingHost host;
    panel_test::scriptStudioDevices(host);
    const std::unique_ptr<orva_client_callback> panel(load_orva_client_script(&host, ""));
    panel_test::runSteps(*panel,
                         panel_test::parseSteps({reinterpret_cast<const char*>(data), size}));
    return 0;
}
