#include "tests/panel/panel_fixture.h"

#include <cstdlib>
#include <fstream>

#include "panel/factory.h"
#include "interface/host_records.h"

namespace panel_test {

namespace {

using orva::interface::RevertiveRecord;
using orva::interface::ButtonRecord;

std::filesystem::path makeConfigDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "panel-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary configuration folder";
    }
    return pattern;
}

}  // namespace

PanelFixture::PanelFixture() : configDir_(makeConfigDir()) {
    setenv("ORVA_CONFIG_DIR", configDir_.c_str(), 1);
    unsetenv("CC_WORKSTATION");
    scriptStudioDevices(host);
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

void PanelFixture::run(const std::vector<Step>& steps) { runSteps(*panel, steps); }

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
