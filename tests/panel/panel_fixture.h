// PanelFixture: a Studio C panel created through load_orva_client_script on a
// RecordingHost, with its own configuration folder, and events sent through notify as
// the host's real records.
//
// The host knows the four instances as the defaults below until a test changes a reply
// (setDeviceReply) before start(). The configuration folder is a fresh temporary folder
// named by ORVA_CONFIG_DIR, removed at the end; CC_WORKSTATION is unset until a test
// sets it (setWorkstation). The panel is destroyed before the host, at the end or by
// stop(). Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/orva_interface.h"
#include "tests/support/recording_host.h"

namespace panel_test {

// What the host answers to "SD 'StC TX State'" and the others, unless a test changes it.
inline constexpr int txDevice = 101;
inline constexpr int txIndex = 1;
inline constexpr int umdDevice = 102;
inline constexpr int studioOutDevice = 103;
inline constexpr int studioOutIndex = 7;
inline constexpr int lightsDevice = 104;

inline constexpr const char* txInstance = "StC TX State";
inline constexpr const char* umdInstance = "StC UMD Driver";
inline constexpr const char* studioOutInstance = "StC Studio Out";
inline constexpr const char* lightsInstance = "Studio C Floor House Lights";

using Commands = std::vector<std::string>;
// The two lists one after the other: {"a"} + {"b"} gives {"a", "b"}.
Commands operator+(Commands left, const Commands& right);

// One child of the gallery entry: <layout name="..." addr="..."/>.
struct GalleryLayout {
    std::string name;
    std::string addr;
};

// The gallery XML file "stc_mv_layout.xml" holding the given children.
std::string galleryXml(const std::vector<GalleryLayout>& layouts);

// The two commands a load sends for a named layout at `position` ("TP 'text=<name>' '4'
// 'Layout_<position>'" then "CE '4' 'Layout_<position>'"), or for an empty name the
// "- - -" label and "CD".
Commands galleryCommands(int position, const std::string& name);
// What a load of these children sends: galleryCommands for positions 1, 2, ...
Commands galleryCommands(const std::vector<GalleryLayout>& layouts);

// One event for PanelFixture::run, so that a table row can hold a whole sequence:
// {pressOn("4", "Confirm"), revertiveOf(104, 39, 1), expiryOf(7)}.
struct Step {
    enum class Kind { press, revertive, timer };
    Kind kind = Kind::press;
    std::string panel;    // press
    std::string control;  // press
    int device = 0;       // revertive
    int index = 0;        // revertive
    int state = 0;        // revertive
    std::string text;     // revertive
    int timer = 0;        // timer
};
Step pressOn(const std::string& panel, const std::string& control);
Step revertiveOf(int device, int index, int state, const std::string& text = "");
Step expiryOf(int timer);

class PanelFixture : public ::testing::Test {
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
    void stop();

    // std::nullopt puts a null text pointer in the button record.
    void press(std::optional<std::string> panel, std::optional<std::string> control);
    void revertive(int device, int index, int state, const std::string& text = "");
    void expire(int timer);
    void run(const std::vector<Step>& steps);
    // The reply to a parent message, handed back to the panel after it is read.
    std::optional<std::string> parentMessage(const char* text);

    // The commands since the last call (or since start), and forgets them.
    Commands takeCommands();

    RecordingHost host;
    std::unique_ptr<orva_client_callback> panel;

private:
    std::filesystem::path configDir_;
};

}  // namespace panel_test
