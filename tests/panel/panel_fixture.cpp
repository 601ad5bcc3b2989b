#include "tests/panel/panel_fixture.h"

#include <cstdlib>
#include <fstream>

#include "interface/host_records.h"
#include "panel/factory.h"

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

PanelFixture::PanelFixture() : configDir_(makeConfigDir()) {
    setenv("ORVA_CONFIG_DIR", configDir_.c_str(), 1);
    unsetenv("CC_WORKSTATION");
    scriptStudioDevices(host);
}

PanelFixture::~PanelFixture() {
    if (session.alive()) {
        session.destroy();
    }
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
    ASSERT_TRUE(session.start(&load_orva_client_script, path));
    if (!keepCommands) {
        host.clearCommands();
    }
}

void PanelFixture::press(std::optional<std::string> panel, std::optional<std::string> control) {
    if (panel && control) {
        session.press(*panel, *control);
        return;
    }
    ASSERT_TRUE(session.alive());
    const orva::interface::ButtonRecord record(std::move(panel), std::move(control));
    session.component()->notify(record.data(), orva_button);
}

std::optional<std::string> PanelFixture::parentMessage(const char* text) {
    if (text != nullptr) {
        return session.parent(text);
    }
    if (!session.alive()) {
        ADD_FAILURE() << "a parent message for a panel that is not there";
        return std::nullopt;
    }
    const intptr_t reply = session.component()->notify(0, orva_parent);
    if (reply == 0) {
        return std::nullopt;
    }
    std::string copy(reinterpret_cast<const char*>(reply));
    session.component()->notify(reply, orva_release);
    return copy;
}

void PanelFixture::run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        session.deliver(step);
    }
}

}  // namespace panel_test
