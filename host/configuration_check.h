// The checks a start makes of what the component will read, beyond the studio
// (studio_config.h) and the panel files (panel_file.h):
//
// - checkComponentConfiguration(folder): workstations.xml and stc_mv_layout.xml in the
//   configuration folder. Either may be missing (the component then finds no entry);
//   one that is there must be well-formed, its ids unique among siblings (two
//   <workstation id="3"> or two <gallery id="gallery">: the component would only ever
//   see the first), and every workstation id a number from 0 to maxWorkstation.
// - configurationWarnings(folder, workstation): what the component will quietly do
//   without, each naming the file: a missing workstations.xml or stc_mv_layout.xml, a
//   gallery without its <gallery id="gallery">, and a workstation (the one given, else
//   CC_WORKSTATION, else 0) that workstations.xml does not list:
//     "workstation 99 is not in 'config/workstations.xml' (it has 0, 1, 2, 3, 12): its
//      home page names no workstation"
//   A folder or file that is there but unusable gives no warning: it is a problem above.
// - checkWorkstation(): CC_WORKSTATION, when set, is a number from 0 to maxWorkstation
//   ("junk" would quietly be workstation 0 to the component).
//
// Every problem names the file, the line and the value, or the variable. Host thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/failure.h"

namespace orva::host {

inline constexpr int maxWorkstation = 65535;

void checkComponentConfiguration(const std::string& folder, std::vector<std::string>& problems);
std::vector<std::string> configurationWarnings(const std::string& folder, std::optional<int> workstation);
Failure checkWorkstation();

}  // namespace orva::host
