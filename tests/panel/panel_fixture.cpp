#include "tests/panel/panel_fixture.h"

#include <cstdlib>
#include <fstream>

#include "panel/factory.h"
#include "tests/support/host_records.h"

namespace panel_test {

namespace {

std::filesystem::path makeConfigDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "panel-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary configuration folder";
    }
    return pattern;
}

}  // namespace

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

Step pressOn(const std::string& panel, const std::string& control) {
    Step step;
    step.kind = Step::Kind::press;
    step.panel = panel;
    step.control = control;
    return step;
}

Step revertiveOf(int device, int index, int state, const std::string& text) {
    Step step;
    step.kind = Step::Kind::revertive;
    step.device = device;
    step.index = index;
    step.state = state;
    step.text = text;
    return step;
}

Step expiryOf(int timer) {
    Step step;
    step.kind = Step::Kind::timer;
    step.timer = timer;
    return step;
}

PanelFixture::PanelFixture() : configDir_(makeConfigDir()) {
    setenv("ORVA_CONFIG_DIR", configDir_.c_str(), 1);
    unsetenv("CC_WORKSTATION");
    setDeviceReply(txInstance, std::to_string(txDevice) + " " + std::to_string(txIndex));
    setDeviceReply(umdInstance, std::to_string(umdDevice) + " 0");
    setDeviceReply(studioOutInstance,
                   std::to_string(studioOutDevice) + " " + std::to_string(studioOutIndex));
    setDeviceReply(lightsInstance, std::to_string(lightsDevice) + " 0");
}

PanelFixture::~PanelFixture() {
    panel.reset();
    unsetenv("ORVA_CONFIG_DIR");
    unsetenv("CC_WORKSTATION");
    std::error_code ignored;
    std::filesystem::remove_all(configDir_, ignored);
}

void PanelFixture::writeConfig(const std::string& file, const std::string& xml) {
    std::ofstream(configDir_ / file) << xml;
}

void PanelFixture::writeGallery(const std::vector<GalleryLayout>& layouts) {
    writeConfig("stc_mv_layout.xml", galleryXml(layouts));
}

void PanelFixture::setWorkstation(std::optional<std::string> value) {
    if (value) {
        setenv("CC_WORKSTATION", value->c_str(), 1);
    } else {
        unsetenv("CC_WORKSTATION");
    }
}

void PanelFixture::setDeviceReply(const std::string& instance, std::optional<std::string> reply) {
    host.setReply("SD '" + instance + "'", std::move(reply));
}

void PanelFixture::start(const char* path, bool keepCommands) {
    panel.reset(load_orva_client_script(&host, path));
    ASSERT_NE(panel, nullptr);
    if (!keepCommands) {
        host.clearCommands();
    }
}

void PanelFixture::stop() { panel.reset(); }

void PanelFixture::press(std::optional<std::string> panelId, std::optional<std::string> control) {
    const ButtonRecord record(std::move(panelId), std::move(control));
    panel->notify(record.data(), orva_button);
}

void PanelFixture::revertive(int device, int index, int state, const std::string& text) {
    const RevertiveRecord record(device, index, state, text);
    panel->notify(record.data(), orva_revertive);
}

void PanelFixture::expire(int timer) { panel->notify(timer, orva_timer); }

void PanelFixture::run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::press:
            press(step.panel, step.control);
            break;
        case Step::Kind::revertive:
            revertive(step.device, step.index, step.state, step.text);
            break;
        case Step::Kind::timer:
            expire(step.timer);
            break;
        }
    }
}

std::optional<std::string> PanelFixture::parentMessage(const char* text) {
    const intptr_t reply = panel->notify(reinterpret_cast<intptr_t>(text), orva_parent);
    if (reply == 0) {
        return std::nullopt;
    }
    std::string copy(reinterpret_cast<const char*>(reply));
    panel->notify(reply, orva_release);
    return copy;
}

Commands PanelFixture::takeCommands() {
    Commands taken = host.commands();
    host.clearCommands();
    return taken;
}

}  // namespace panel_test
