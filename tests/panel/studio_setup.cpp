#include "tests/panel/studio_setup.h"

namespace panel_test {

namespace {

const std::vector<orva::host::InstanceEntry> instances = {{txInstance, txDevice, txIndex},
                                                          {umdInstance, umdDevice, 0},
                                                          {studioOutInstance, studioOutDevice, studioOutIndex},
                                                          {lightsInstance, lightsDevice, 0}};

}  // namespace

void scriptStudioDevices(orva::testing::TestHost& host) {
    for (const orva::host::InstanceEntry& instance : instances) {
        host.setReply("SD '" + instance.name + "'",
                      std::to_string(instance.device) + " " + std::to_string(instance.index));
    }
}

orva::host::StudioConfig studioConfig() {
    using orva::host::DeviceKind;
    orva::host::StudioConfig studio{instances, {}};
    studio.devices.push_back({.number = txDevice, .kind = DeviceKind::Info, .slots = {{txIndex, "0"}}});
    studio.devices.push_back({.number = umdDevice, .kind = DeviceKind::Info});
    studio.devices.push_back({.number = studioOutDevice,
                              .kind = DeviceKind::Router,
                              .sources = {{10, "PGM"}},
                              .destinations = {{studioOutIndex, "STUDIO OUT", 10}}});
    studio.devices.push_back({.number = lightsDevice,
                              .kind = DeviceKind::Gpi,
                              .gpiPoints = 48,
                              .follows = {{39, 13, followDelayMs}, {40, 14, followDelayMs}, {41, 18, followDelayMs}}});
    return studio;
}

Commands operator+(Commands left, const Commands& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::string galleryXml(const std::vector<GalleryLayout>& layouts) {
    std::string xml = "<stc_mv_layout>\n  <gallery id=\"gallery\">\n";
    for (const GalleryLayout& layout : layouts) {
        xml += "    <layout name=\"" + layout.name + "\" addr=\"" + layout.addr + "\"/>\n";
    }
    return xml + "  </gallery>\n</stc_mv_layout>\n";
}

Commands galleryCommands(int position, const std::string& name) {
    const std::string control = "'4' 'Layout_" + std::to_string(position) + "'";
    if (name.empty()) {
        return {"TP 'text=- - -' " + control, "CD " + control};
    }
    return {"TP 'text=" + name + "' " + control, "CE " + control};
}

Commands galleryCommands(const std::vector<GalleryLayout>& layouts) {
    Commands load;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        load = load + galleryCommands(static_cast<int>(i) + 1, layouts[i].name);
    }
    return load;
}

}  // namespace panel_test
