#include "tests/panel/studio_setup.h"

namespace panel_test {

void scriptStudioDevices(orva::testing::TestHost& host) {
    const auto lookup = [&host](const char* instance, int device, int index) {
        host.setReply(std::string("SD '") + instance + "'", std::to_string(device) + " " + std::to_string(index));
    };
    lookup(txInstance, txDevice, txIndex);
    lookup(umdInstance, umdDevice, 0);
    lookup(studioOutInstance, studioOutDevice, studioOutIndex);
    lookup(lightsInstance, lightsDevice, 0);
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
