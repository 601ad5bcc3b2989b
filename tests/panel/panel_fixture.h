// PanelFixture: a Studio C panel created through load_orva_client_script in the kit's
// host fixture (testing/google_test.h), with its own configuration folder.
//
// The host knows the four instances as scriptStudioDevices scripts them, until a test
// changes a reply (setDeviceReply) before start(). The configuration folder is a fresh
// temporary folder named by ORVA_CONFIG_DIR, removed at the end; CC_WORKSTATION is unset
// until a test sets it (setWorkstation). The panel is destroyed before the host, at the
// end or by stop(). Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/google_test.h"
#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"

namespace panel_test {

class PanelFixture : public orva::testing::ComponentTest {
protected:
    PanelFixture();
    ~PanelFixture() override;

    void writeConfig(const std::string& file, const std::string& xml);
    void writeGallery(const std::vector<GalleryLayout>& layouts);
    // std::nullopt unsets CC_WORKSTATION.
    void setWorkstation(std::optional<std::string> value);
    // The reply to "SD '<instance>'"; std::nullopt means no reply.
    void setDeviceReply(const std::string& instance, std::optional<std::string> reply);

    // Creates the panel (path as given to the factory) and forgets its start-up commands
    // unless keepCommands is set.
    void start(const char* path = "", bool keepCommands = false);
    // Destroys the panel; its teardown commands stay recorded.
    void stop() { session.destroy(); }

    // std::nullopt puts a null text pointer in the button record, as a careless host may.
    void press(std::optional<std::string> panel, std::optional<std::string> control);
    void revertive(int device, int index, int state, const std::string& text = "") {
        session.revertive(device, index, state, text);
    }
    void expire(int timer) { session.expire(timer); }
    void run(const std::vector<Step>& steps);
    // The reply to a parent message, handed back to the panel after it is read; a null
    // text is passed as the null word.
    std::optional<std::string> parentMessage(const char* text);

    // The commands since the last call (or since start), and forgets them.
    Commands takeCommands() { return session.takeCommands(); }

    orva::testing::TestHost& host = session.host();

private:
    std::filesystem::path configDir_;
};

}  // namespace panel_test
