#include "host/studio_config.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>

#include "hostlib/orva_config.h"

namespace orva::host {

namespace {

std::optional<int> strictNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Reads the children of one entry; `read` takes each child, asks for attributes through
// `number` and `text`, and the problems name the entry, the child and the attribute.
class ChildReader {
public:
    ChildReader(const std::string& entry, std::vector<std::string>& problems)
        : entry_(entry), config_(orva_string(entry.c_str())), problems_(problems) {}

    void forEach(const std::function<void()>& read) {
        for (position_ = 1; config_.isChildValid(); ++position_) {
            read();
            config_.nextChild();
        }
    }

    std::string text(const char* attribute) const {
        return std::string(static_cast<const char*>(config_.childAttr(attribute)));
    }

    // Records a problem and gives 0 when the attribute is not a number.
    int number(const char* attribute) {
        const std::string value = text(attribute);
        const std::optional<int> parsed = strictNumber(value);
        if (!parsed) {
            problem(std::string("attribute ") + attribute + " is not a number: '" + value + "'");
            return 0;
        }
        return *parsed;
    }

    void problem(const std::string& what) {
        problems_.push_back(entry_ + ", child " + std::to_string(position_) + ": " + what);
    }

private:
    std::string entry_;
    orva_config config_;
    std::vector<std::string>& problems_;
    int position_ = 0;
};

void readDeviceDetails(DeviceConfig& device, const std::string& entry, std::vector<std::string>& problems) {
    switch (device.kind) {
    case DeviceKind::Router: {
        ChildReader sources(entry + ".sources", problems);
        sources.forEach([&] { device.sources.push_back({sources.number("number"), sources.text("name")}); });
        ChildReader destinations(entry + ".destinations", problems);
        destinations.forEach([&] {
            device.destinations.push_back(
                {destinations.number("index"), destinations.text("name"), destinations.number("source")});
        });
        break;
    }
    case DeviceKind::Info: {
        ChildReader slots(entry + ".slots", problems);
        slots.forEach([&] { device.slots.push_back({slots.number("index"), slots.text("text")}); });
        break;
    }
    case DeviceKind::Gpi: {
        ChildReader follows(entry + ".follows", problems);
        follows.forEach([&] {
            GpiFollow follow{follows.number("input"), follows.number("output"), follows.number("delay"),
                             FollowFault::None};
            const std::string fault = follows.text("fault");
            if (const auto parsed = faultFromName(fault.empty() ? "none" : fault)) {
                follow.fault = *parsed;
            } else {
                follows.problem("fault must be none, stuck or alternate: '" + fault + "'");
            }
            device.follows.push_back(follow);
        });
        break;
    }
    }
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

void readEmberEndpoint(DeviceConfig& device, ChildReader& devices) {
    if (devices.text("ember-port").empty()) {
        return;
    }
    EmberEndpoint endpoint;
    endpoint.port = devices.number("ember-port");
    if (const std::string address = devices.text("ember-address"); !address.empty()) {
        endpoint.address = address;
    }
    const std::string path = devices.text("ember-path");
    if (const auto parsed = dottedPath(path)) {
        endpoint.path = *parsed;
    } else {
        devices.problem("attribute ember-path is not a dotted path of numbers: '" + path + "'");
    }
    device.ember = std::move(endpoint);
}

}  // namespace

StudioConfigResult readStudioConfig() {
    StudioConfigResult result;
    auto& problems = result.problems;

    ChildReader instances("studio.instances", problems);
    instances.forEach([&] {
        result.config.instances.push_back(
            {instances.text("name"), instances.number("device"), instances.number("index")});
    });

    ChildReader devices("studio.devices", problems);
    devices.forEach([&] {
        DeviceConfig device;
        device.number = devices.number("id");
        device.name = devices.text("name");
        const std::string kind = devices.text("kind");
        if (kind == "router") {
            device.kind = DeviceKind::Router;
        } else if (kind == "info") {
            device.kind = DeviceKind::Info;
            device.recordWrites = devices.text("record-writes") == "yes";
        } else if (kind == "gpi") {
            device.kind = DeviceKind::Gpi;
            device.gpiPoints = devices.number("points");
        } else {
            devices.problem("kind must be router, info or gpi: '" + kind + "'");
            return;
        }
        readDeviceDetails(device, "studio.devices." + devices.text("id"), problems);
        readEmberEndpoint(device, devices);
        result.config.devices.push_back(std::move(device));
    });
    if (result.config.instances.empty() && result.config.devices.empty()) {
        // Name the file the reader looked in, so that a wrong --config is plain to see.
        const char* folder = std::getenv("ORVA_CONFIG_DIR");
        problems.push_back("studio: no instances and no devices in '" +
                           std::string(folder == nullptr ? "config" : folder) +
                           "/studio.xml' (is it missing, or the wrong configuration folder?)");
    }
    return result;
}

}  // namespace orva::host
