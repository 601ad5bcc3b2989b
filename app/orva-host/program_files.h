// Where orva-host finds its component, panels and configuration when the command line
// names none: beside the program, so that it runs from any folder.
//
// - Installed (cmake --install build --prefix P): the program is P/bin/orva-host, the
//   component P/lib/libstudio_c_panel.so, the panels and the configuration
//   P/share/orva-host/panels and P/share/orva-host/config.
// - In the build tree, where nothing is beside it: the component this build made and
//   the checked-in panels and configuration of the source tree it was built from.
//
// The installed layout wins when its file or folder is there. Paths the operator gives
// are taken as given, relative ones from the folder orva-host was started in.
#pragma once

#include <string>

namespace orva::host {

struct ProgramFiles {
    std::string component;
    std::string panels;
    std::string config;
};

ProgramFiles findProgramFiles();

}  // namespace orva::host
