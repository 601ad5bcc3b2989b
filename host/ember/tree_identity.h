// hostIdentity: what the Ember+ tree's identity node shows of this host, read as the
// component reads it: CC_WORKSTATION and its entry in workstations.xml (orva_config).
//   CC_WORKSTATION=3 gives {"orva-host", "4.8.6", "3", "Studio C Production desk"};
//   without CC_WORKSTATION the workstation and its name are empty.
// Host thread only (orva_config's cache is not thread-safe).
#pragma once

#include "host/ember/studio_tree.h"

namespace orva::host::emberplus {

TreeIdentity hostIdentity();

}  // namespace orva::host::emberplus
