#include "host/component_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <variant>

#include "host/fatal_signal_report.h"
#include "host/shared_object_check.h"
#include "hostlib/regular_file.h"

namespace orva::host {

namespace {
// The dynamic loader's message, with the name it knows the file by ("/proc/self/fd/N")
// given back as the path the operator named.
std::string loaderMessage(const std::string& knownAs = {}, const std::string& path = {}) {
    const char* message = dlerror();
    std::string text = message == nullptr ? "no message" : message;
    for (std::size_t at = knownAs.empty() ? std::string::npos : text.find(knownAs); at != std::string::npos;
         at = text.find(knownAs, at + path.size())) {
        text.replace(at, knownAs.size(), path);
    }
    return text;
}

// What the symbol at `address` is when it is no function ("a data object"), or null.
// The dynamic loader's own table says; a symbol it cannot tell is taken as a function.
const char* notAFunction(void* address) {
    Dl_info place{};
    void* entry = nullptr;
    if (dladdr1(address, &place, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr || place.dli_saddr != address) {
        return nullptr;
    }
    // ELF32_ST_TYPE and ELF64_ST_TYPE are one macro.
    switch (ELF64_ST_TYPE(static_cast<const ElfW(Sym)*>(entry)->st_info)) {
    case STT_FUNC:
    case STT_GNU_IFUNC:
        return nullptr;
    case STT_OBJECT:
        return "a data object";
    case STT_TLS:
        return "thread-local data";
    default:
        return "no function";
    }
}

}  // namespace

ComponentLoader::~ComponentLoader() {
    if (handle_ != nullptr) {
        const ComponentStep step(path_, {"unload (its static destructors)"});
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
    auto opened = orva::RegularFile::open(path, componentSizeLimit);
    if (auto* refusal = std::get_if<orva::FileRefusal>(&opened)) {
        return "cannot load component library: " + refusal->message;
    }
    const orva::RegularFile& file = std::get<orva::RegularFile>(opened);
    if (Failure failure = checkSharedObject(file)) {
        return "cannot load component library: " + *failure;
    }
    // The file just checked, through its descriptor: nothing can replace it in between.
    void* handle = nullptr;
    {
        const ComponentStep step(path, {"load (its static constructors)"});
        handle = dlopen(file.descriptorPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (handle == nullptr) {
        return "cannot load component library '" + path + "': " + loaderMessage(file.descriptorPath(), path);
    }
    dlerror();  // clear, so that the message read below is the lookup's own
    void* symbol = dlsym(handle, orva_factory_symbol);
    if (symbol == nullptr) {
        const std::string failure = "component library '" + path + "' has no symbol '" +
                                    std::string(orva_factory_symbol) + "': " + loaderMessage();
        dlclose(handle);
        return failure;
    }
    if (const char* what = notAFunction(symbol)) {
        dlclose(handle);
        return "component library '" + path + "': its symbol '" + std::string(orva_factory_symbol) + "' is " + what +
               ", not a function";
    }
    handle_ = handle;
    factory_ = reinterpret_cast<orva_factory_function>(symbol);
    path_ = path;
    return std::nullopt;
}

}  // namespace orva::host
