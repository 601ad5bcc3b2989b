#include "host/configuration_check.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "host/config_file.h"

namespace orva::host {

void checkComponentConfiguration(const std::string& folder, std::vector<std::string>& problems) {
    for (const char* name : {"workstations.xml", "stc_mv_layout.xml"}) {
        const std::string path = folder + "/" + name;
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored)) {
            continue;
        }
        ConfigFile file(path, problems);
        if (!file.ok()) {
            continue;
        }
        file.duplicateIdsEverywhere();
        if (std::string(name) == "workstations.xml") {
            for (const pugi::xml_node workstation : file.root().children()) {
                if (workstation.type() == pugi::node_element) {
                    file.number(workstation, "id", 0, maxWorkstation);
                }
            }
        }
    }
}

Failure checkWorkstation() {
    const char* value = std::getenv("CC_WORKSTATION");
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string text = value;
    int number = -1;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || number < 0 ||
        number > maxWorkstation) {
        return "CC_WORKSTATION=\"" + text + "\" is not a workstation number (0 to " +
               std::to_string(maxWorkstation) + ")";
    }
    return std::nullopt;
}

}  // namespace orva::host
