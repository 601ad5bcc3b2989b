#include "host/ember/tree_identity.h"

#include <cstdlib>

#include "hostlib/orva_config.h"

namespace orva::host::emberplus {

TreeIdentity hostIdentity() {
    TreeIdentity identity{"orva-host", ORVA_HOST_VERSION, "", ""};
    if (const char* workstation = std::getenv("CC_WORKSTATION"); workstation != nullptr) {
        identity.workstation = workstation;
        identity.workstationName =
            std::string(orva_config(orva_string(("workstations." + identity.workstation).c_str())).attr("name").view());
    }
    return identity;
}

}  // namespace orva::host::emberplus
