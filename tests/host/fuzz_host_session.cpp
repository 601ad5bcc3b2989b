// One whole orva-host session per input, with the real component on the virtual clock:
// the input's studio, state sheets and multiviewer panel (session_fuzz_input.h) are read
// at start, then its script is run line by line and the component destroyed. Any input
// must give a failed start or a run, without a memory error or undefined behaviour.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include <dlfcn.h>
#include <unistd.h>

#include "host/host_session.h"
#include "host/operator_input.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"
#include "tests/host/session_fuzz_input.h"

namespace {

namespace fs = std::filesystem;

// A copy of the checked-in panels and configuration, made once per process and removed
// when it ends.
class WorkFolder {
public:
    WorkFolder() : path_(fs::temp_directory_path() / ("orva-fuzz-host-session-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        fs::copy(ORVA_SOURCE_ROOT "/panels", path_ / "panels");
        fs::copy(ORVA_SOURCE_ROOT "/config", path_ / "config");
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& workFolder() {
    static const WorkFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The component stays mapped for the whole process: libFuzzer keeps the coverage
    // counters of every instrumented library it saw, and would write to them after a
    // session's dlclose had unmapped them. Each session still loads and unloads it.
    static void* const keptLoaded = dlopen(ORVA_COMPONENT_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (keptLoaded == nullptr) {
        __builtin_trap();
    }
    const session_fuzz::Input input = session_fuzz::decode({reinterpret_cast<const char*>(data), size});
    const fs::path& folder = workFolder();
    for (std::size_t index = 0; index < session_fuzz::files.size(); ++index) {
        const char* file = session_fuzz::files[index];
        if (input.replaced[index]) {
            std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << *input.replaced[index];
        } else {
            fs::copy_file(fs::path(ORVA_SOURCE_ROOT) / file, folder / file, fs::copy_options::overwrite_existing);
        }
    }
    orva::host::SessionOptions options;
    options.componentPath = ORVA_COMPONENT_PATH;
    options.panelFolder = (folder / "panels").string();
    options.configFolder = (folder / "config").string();
    options.workstation = 3;
    options.virtualTime = true;
    options.devices = orva::host::addSimulatedDevices;
    std::ostringstream out;
    orva::host::TextTrace trace(out, false);
    orva::host::HostSession session(options, {&trace});
    if (session.start()) {
        return 0;
    }
    std::istringstream script(input.script);
    orva::host::runScript(script, session, trace);
    return 0;
}
