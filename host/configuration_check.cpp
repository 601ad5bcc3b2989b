#include "host/configuration_check.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "host/config_file.h"
#include "host/internal/near_names.h"
#include "hostlib/regular_file.h"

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

std::vector<std::string> configurationWarnings(const std::string& folder, std::optional<int> workstation) {
    std::vector<std::string> warnings;
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
        return warnings;  // a problem of its own
    }
    // Whether the file is there; one that is there but unusable is a problem instead.
    const auto present = [&](const std::string& path, const char* without) {
        auto opened = orva::RegularFile::open(path, orva::RegularFile::textLimit);
        const auto* refusal = std::get_if<orva::FileRefusal>(&opened);
        if (refusal != nullptr && refusal->missing) {
            warnings.push_back("'" + path + "' is missing: " + without);
        }
        return refusal == nullptr;
    };
    std::vector<std::string> problems;  // reported by checkComponentConfiguration
    const std::string workstations = folder + "/workstations.xml";
    if (!workstation) {
        const char* variable = std::getenv("CC_WORKSTATION");
        workstation = variable == nullptr ? 0 : std::atoi(variable);
    }
    if (present(workstations, "no workstation has a name")) {
        ConfigFile file(workstations, problems);
        std::vector<std::string> ids;
        bool found = false;
        for (const pugi::xml_node entry : file.root().children()) {
            if (entry.type() == pugi::node_element && entry.attribute("id")) {
                ids.emplace_back(entry.attribute("id").value());
                found = found || ids.back() == std::to_string(*workstation);
            }
        }
        if (file.ok() && !found) {
            warnings.push_back("workstation " + std::to_string(*workstation) + " is not in '" + workstations +
                               "' (it has " + detail::listed(ids) + "): its home page names no workstation");
        }
    }
    const std::string gallery = folder + "/stc_mv_layout.xml";
    if (present(gallery, "every multiviewer layout stays disabled")) {
        ConfigFile file(gallery, problems);
        if (file.ok() && !file.root().find_child_by_attribute("id", "gallery")) {
            warnings.push_back("'" + gallery +
                               "' has no element with id=\"gallery\": every multiviewer layout stays disabled");
        }
    }
    return warnings;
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
        return "CC_WORKSTATION=\"" + text + "\" is not a workstation number (0 to " + std::to_string(maxWorkstation) +
               ")";
    }
    return std::nullopt;
}

}  // namespace orva::host
