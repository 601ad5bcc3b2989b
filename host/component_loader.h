// ComponentLoader: opens a component library and finds its factory.
//
// open() opens the file once, as a regular file (hostlib/regular_file.h: a FIFO or a
// folder is a Failure naming it, never a wait), checks through that descriptor that it
// is a complete ELF shared object (an empty path, or a truncated file, is a Failure
// naming it, so the loader never maps half a library), then loads that same file
// through "/proc/self/fd/N" with RTLD_NOW | RTLD_LOCAL, so that nothing can replace it
// between the check and the load. (The dynamic loader thus knows the library by that
// name: a "$ORIGIN" in the library's run path does not lead to its folder.) It looks
// up the undecorated symbol "load_orva_client_script", which must be a function, not
// data; a library that cannot be loaded, lacks the symbol or has it as data gives a
// Failure naming the path, the symbol and the loader's own message. Its static
// constructors and destructors run as ComponentSteps (fatal_signal_report.h), so a
// crash in them is named. The library stays loaded until the loader is destroyed, so
// every component it made must be destroyed first. Host thread only.
#pragma once

#include <string>

#include "host/failure.h"
#include "interface/orva_interface.h"

namespace orva::host {

class ComponentLoader {
public:
    ComponentLoader() = default;
    ComponentLoader(const ComponentLoader&) = delete;
    ComponentLoader& operator=(const ComponentLoader&) = delete;
    ~ComponentLoader();

    Failure open(const std::string& path);
    // Null until open() succeeded.
    orva_factory_function factory() const { return factory_; }
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    orva_factory_function factory_ = nullptr;
    std::string path_;
};

}  // namespace orva::host
