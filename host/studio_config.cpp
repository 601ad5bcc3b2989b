#include "host/studio_config.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

#include "host/config_file.h"
#include "net/resolve.h"

namespace orva::host {

namespace {

using Limits = StudioLimits;

// The child of `parent` whose id is `id`, as the configuration library finds it.
pugi::xml_node entry(const pugi::xml_node& parent, const char* id) { return parent.find_child_by_attribute("id", id); }

// Elements only: comments and text between them are no entries.
template <class Read>
void forEachElement(const pugi::xml_node& parent, Read read) {
    for (const pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element) {
            read(child);
        }
    }
}

// Remembers the values of one list's key, so that a second use is a problem naming the
// first one's line.
class UniqueKeys {
public:
    UniqueKeys(ConfigFile& file, const char* attribute) : file_(file), attribute_(attribute) {}
    // False (and a problem) when the value was there before.
    bool add(const pugi::xml_node& element, int value) {
        const auto [earlier, added] = lines_.emplace(value, file_.lineOf(element));
        if (!added) {
            file_.problem(element, std::string(attribute_) + "=\"" + std::to_string(value) +
                                       "\" appears twice (first at line " + std::to_string(earlier->second) + ")");
        }
        return added;
    }

private:
    ConfigFile& file_;
    const char* attribute_;
    std::map<int, int> lines_;
};

void readRouter(ConfigFile& file, const pugi::xml_node& element, DeviceConfig& device) {
    UniqueKeys numbers(file, "number");
    forEachElement(entry(element, "sources"), [&](const pugi::xml_node& source) {
        const auto number = file.number(source, "number", 1, Limits::maxIndex);
        if (number && numbers.add(source, *number)) {
            device.sources.push_back({*number, source.attribute("name").value()});
        }
    });
    UniqueKeys indexes(file, "index");
    forEachElement(entry(element, "destinations"), [&](const pugi::xml_node& destination) {
        const auto index = file.number(destination, "index", 1, Limits::maxIndex);
        const auto source = file.number(destination, "source", 0, Limits::maxIndex);
        if (index && source && indexes.add(destination, *index)) {
            device.destinations.push_back({*index, destination.attribute("name").value(), *source});
        }
    });
}

// values="off|rehearse|on air": the names of the texts "0", "1", "2".
std::vector<std::string> slotValues(ConfigFile& file, const pugi::xml_node& slot) {
    const std::string text = slot.attribute("values").value();
    std::vector<std::string> values;
    if (text.empty()) {
        return values;
    }
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        values.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (values.back().empty()) {
            file.problem(slot, "values=\"" + text + "\" has an empty name");
            return {};
        }
        if (values.size() > Limits::maxSlotValues) {
            file.problem(
                slot, "values=\"" + text + "\" names more than " + std::to_string(Limits::maxSlotValues) + " values");
            return {};
        }
        if (bar == std::string::npos) {
            return values;
        }
        start = bar + 1;
    }
}

void readInfo(ConfigFile& file, const pugi::xml_node& element, DeviceConfig& device) {
    device.recordWrites = std::string(element.attribute("record-writes").value()) == "yes";
    UniqueKeys indexes(file, "index");
    forEachElement(entry(element, "slots"), [&](const pugi::xml_node& slot) {
        const auto index = file.number(slot, "index", 0, Limits::maxIndex);
        const std::string text = slot.attribute("text").value();
        if (text.size() > Limits::maxSlotTextBytes) {
            file.problem(slot, "text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                                   std::to_string(Limits::maxSlotTextBytes));
        } else if (device.slots.size() == Limits::maxInfoSlots) {
            file.problem(slot,
                         "is one more than the " + std::to_string(Limits::maxInfoSlots) + " slots a driver holds");
        } else if (index && indexes.add(slot, *index)) {
            device.slots.push_back({*index, text, slot.attribute("name").value(), slotValues(file, slot)});
        }
    });
}

void readGpi(ConfigFile& file, const pugi::xml_node& element, DeviceConfig& device) {
    device.gpiPoints = file.number(element, "points", 1, Limits::maxGpiPoints).value_or(0);
    const int points = device.gpiPoints;
    if (points == 0) {
        return;  // the follows cannot be checked against points there are not
    }
    UniqueKeys inputs(file, "input");
    forEachElement(entry(element, "follows"), [&](const pugi::xml_node& rule) {
        const auto input = file.number(rule, "input", 1, points);
        const auto output = file.number(rule, "output", 1, points);
        const auto delay = file.number(rule, "delay", 0, Limits::maxDelayMs);
        const std::string faultText = rule.attribute("fault").as_string("none");
        const auto fault = faultFromName(faultText);
        if (!fault) {
            file.problem(rule, "fault=\"" + faultText + "\" is not none, stuck or alternate");
        }
        if (input && output && delay && fault && inputs.add(rule, *input)) {
            device.follows.push_back({*input, *output, *delay, *fault});
        }
    });
}

// "1.1" gives {1, 1}; anything but dotted numbers gives nothing.
std::optional<std::vector<std::uint32_t>> dottedPath(const std::string& text) {
    std::vector<std::uint32_t> path;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        std::uint32_t number = 0;
        const auto [stop, error] = std::from_chars(text.data() + start, text.data() + dot, number);
        if (dot == start || error != std::errc() || stop != text.data() + dot) {
            return std::nullopt;
        }
        path.push_back(number);
        start = dot + 1;
    }
    return path;
}

// ember-port, ember-address and ember-path: an Ember+ device instead of a simulated one.
void readEmberEndpoint(ConfigFile& file, const pugi::xml_node& element, DeviceConfig& device) {
    if (!element.attribute("ember-port")) {
        return;
    }
    EmberEndpoint endpoint;
    endpoint.at.port = static_cast<std::uint16_t>(file.number(element, "ember-port", 1, 65535).value_or(0));
    if (const pugi::xml_attribute address = element.attribute("ember-address")) {
        const auto host = net::parseHost(address.value());
        if (host.index() == 1) {
            file.problem(element, "ember-address=\"" + std::string(address.value()) + "\": " + std::get<1>(host));
        } else {
            endpoint.at.host = std::get<0>(host);
            // A name that resolves to nothing now would be retried forever.
            if (const auto resolved = net::resolveNow(endpoint.at); std::holds_alternative<std::string>(resolved)) {
                file.problem(element, "ember-address=\"" + endpoint.at.host + "\": " + std::get<std::string>(resolved));
            }
        }
    }
    const std::string path = element.attribute("ember-path").value();
    if (const auto parsed = dottedPath(path)) {
        endpoint.path = *parsed;
    } else {
        file.problem(element, "ember-path=\"" + path + "\" is not a dotted path of numbers (\"1.1\")");
    }
    device.ember = std::move(endpoint);
}

}  // namespace

StudioConfigResult readStudioConfig() {
    const char* folder = std::getenv("ORVA_CONFIG_DIR");
    return readStudioConfig(folder == nullptr || *folder == 0 ? "config" : folder);
}

StudioConfigResult readStudioConfig(const std::string& configFolder) {
    StudioConfigResult result;
    ConfigFile file(configFolder + "/studio.xml", result.problems);
    if (!file.ok()) {
        return result;
    }
    const pugi::xml_node studio = file.root();
    if (std::string(studio.name()) != "studio") {
        file.problem(studio, "is not <studio>, the root element of a studio");
        return result;
    }
    file.duplicateIds(studio);

    forEachElement(entry(studio, "instances"), [&](const pugi::xml_node& instance) {
        const auto device = file.number(instance, "device", 1, Limits::maxDevice);
        const auto index = file.number(instance, "index", 0, Limits::maxIndex);
        if (!instance.attribute("name")) {
            file.problem(instance, "needs the attribute name");
        } else if (device && index) {
            result.config.instances.push_back({instance.attribute("name").value(), *device, *index});
        }
    });

    UniqueKeys ids(file, "id");
    forEachElement(entry(studio, "devices"), [&](const pugi::xml_node& element) {
        DeviceConfig device;
        file.duplicateIds(element);
        const auto id = file.number(element, "id", 1, Limits::maxDevice);
        device.name = element.attribute("name").value();
        const std::string kind = element.attribute("kind").value();
        if (kind == "router") {
            device.kind = DeviceKind::Router;
            readRouter(file, element, device);
        } else if (kind == "info") {
            device.kind = DeviceKind::Info;
            readInfo(file, element, device);
        } else if (kind == "gpi") {
            device.kind = DeviceKind::Gpi;
            readGpi(file, element, device);
            if (device.gpiPoints == 0) {
                return;
            }
        } else {
            file.problem(element, "kind=\"" + kind + "\" is not router, info or gpi");
            return;
        }
        readEmberEndpoint(file, element, device);
        if (id && ids.add(element, *id)) {
            device.number = *id;
            result.config.devices.push_back(std::move(device));
        }
    });
    return result;
}

}  // namespace orva::host
