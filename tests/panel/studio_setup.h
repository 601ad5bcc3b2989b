// The studio a panel test or fuzz run works in: what the host answers to the four
// instance lookups, the devices behind them for a test in orva-host's simulated studio,
// and the gallery configuration with the commands its load sends.
#pragma once

#include <string>
#include <vector>

#include "host/studio_config.h"
#include "testing/test_host.h"

namespace panel_test {

// The host's answers to "SD 'StC TX State'" and the others: device and index.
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

// Scripts the four lookups on `host`: "SD 'StC TX State'" answers "101 1", and so on.
void scriptStudioDevices(orva::testing::TestHost& host);

// The same four instances with their devices, for ComponentSession::useStudio: the
// TX-state driver (its slot at "0"), the UMD driver, the router whose studio output shows
// source 10 "PGM", and the lights' GPI device (48 points) whose inputs 39, 40 and 41
// follow outputs 13, 14 and 18 after followDelayMs.
inline constexpr int followDelayMs = 150;
orva::host::StudioConfig studioConfig();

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

}  // namespace panel_test
