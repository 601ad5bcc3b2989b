#include "app/orva-host/program_files.h"

#include <filesystem>
#include <system_error>

namespace orva::host {

namespace {

namespace fs = std::filesystem;

// `installed` below the prefix (the program's folder's parent) when it is there,
// otherwise `built`.
std::string besideProgram(const fs::path& prefix, const char* installed, const char* built) {
    std::error_code error;
    const fs::path candidate = prefix / installed;
    return !prefix.empty() && fs::exists(candidate, error) ? candidate.string() : std::string(built);
}

}  // namespace

ProgramFiles findProgramFiles() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path prefix = error ? fs::path() : program.parent_path().parent_path();
    return {besideProgram(prefix, ORVA_INSTALLED_COMPONENT, ORVA_BUILT_COMPONENT),
            besideProgram(prefix, ORVA_INSTALLED_DATA "/panels", ORVA_SOURCE_ROOT "/panels"),
            besideProgram(prefix, ORVA_INSTALLED_DATA "/config", ORVA_SOURCE_ROOT "/config")};
}

}  // namespace orva::host
