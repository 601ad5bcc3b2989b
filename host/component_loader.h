// ComponentLoader: opens a component library and finds its factory.
//
// open() first checks that the file is a complete ELF shared object (an empty path, or
// a truncated file, is a Failure naming it, so the loader never maps half a library),
// then loads it with RTLD_NOW | RTLD_LOCAL and looks up the undecorated symbol
// "load_orva_client_script"; a library that cannot be loaded or lacks the symbol gives a
// Failure naming the path, the symbol and the loader's own message. The library
// stays loaded until the loader is destroyed, so every component it made must be
// destroyed first. Host thread only.
#pragma once

#include <string>

#include "interface/orva_interface.h"
#include "host/failure.h"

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
