#include "host/component_loader.h"

#include <dlfcn.h>

#include "host/shared_object_check.h"

namespace orva::host {

namespace {
std::string loaderMessage() {
    const char* message = dlerror();
    return message == nullptr ? "no message" : message;
}
}  // namespace

ComponentLoader::~ComponentLoader() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

Failure ComponentLoader::open(const std::string& path) {
    if (handle_ != nullptr) {
        return "a component library is already loaded from '" + path_ + "'";
    }
    // An empty name would make dlopen give the host program itself.
    if (path.empty()) {
        return std::string("no component library named: its path is empty");
    }
    if (Failure failure = checkSharedObject(path)) {
        return "cannot load component library: " + *failure;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return "cannot load component library '" + path + "': " + loaderMessage();
    }
    dlerror();  // clear, so that the message read below is the lookup's own
    void* symbol = dlsym(handle, orva_factory_symbol);
    if (symbol == nullptr) {
        const std::string failure = "component library '" + path + "' has no symbol '" +
                                    std::string(orva_factory_symbol) + "': " + loaderMessage();
        dlclose(handle);
        return failure;
    }
    handle_ = handle;
    factory_ = reinterpret_cast<orva_factory_function>(symbol);
    path_ = path;
    return std::nullopt;
}

}  // namespace orva::host
