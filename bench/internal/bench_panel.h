// BenchPanel: the smallest panel on the orva_script_helper base, with handlers that do
// nothing, for calling the base's command builders. Its destructor sends "AS", as every
// panel's does. The host (may be null) must outlive the panel; one thread only.
#pragma once

#include <cstdint>

#include "framework/orva_script_helper.h"

namespace orva::bench {

class BenchPanel final : public orva_script_helper {
public:
    explicit BenchPanel(orva_client_callback* host) : orva_script_helper(host, "") {}

    void onButton(buttonEvent&) override {}
    int onRevertive(revertiveEvent&) override { return 0; }
    orva_string onParentMessage(parentEvent&) override { return {}; }
    void onTimer(int32_t) override {}
};

}  // namespace orva::bench
