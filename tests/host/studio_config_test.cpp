#include "host/studio_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace orva::host;

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const DeviceConfig* device(const StudioConfig& config, int number) {
    for (const DeviceConfig& each : config.devices) {
        if (each.number == number) {
            return &each;
        }
    }
    return nullptr;
}

TEST(StudioConfig, TheCheckedInStudioHasWhatTheComponentLooksFor) {
    setenv("ORVA_CONFIG_DIR", ORVA_SOURCE_ROOT "/config", 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    std::vector<std::string> names;
    for (const InstanceEntry& instance : result.config.instances) {
        names.push_back(instance.name);
        const DeviceConfig* found = device(result.config, instance.device);
        ASSERT_NE(found, nullptr) << instance.name;
    }
    EXPECT_THAT(names, ElementsAre("StC TX State", "StC UMD Driver", "StC Studio Out", "Studio C Floor House Lights"));

    const DeviceConfig* router = device(result.config, result.config.instances[2].device);
    EXPECT_EQ(router->kind, DeviceKind::Router);
    EXPECT_EQ(router->sources.size(), 12u);
    const DeviceConfig* lights = device(result.config, result.config.instances[3].device);
    ASSERT_EQ(lights->kind, DeviceKind::Gpi);
    std::vector<std::pair<int, int>> follows;
    for (const GpiFollow& follow : lights->follows) {
        follows.emplace_back(follow.input, follow.output);
        EXPECT_GT(follow.delayMs, 0);
    }
    EXPECT_THAT(follows, ElementsAre(std::pair{39, 13}, std::pair{40, 14}, std::pair{41, 18}));
    EXPECT_TRUE(device(result.config, result.config.instances[1].device)->recordWrites);
}

TEST(StudioConfig, EveryUnusableEntryIsNamedAndTheRestIsRead) {
    const auto folder = std::filesystem::temp_directory_path() / ("orva-studio-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "studio.xml") << R"(<studio>
      <instances id="instances">
        <instance name="A" device="x" index="1"/>
        <instance name="B" device="2" index="0"/>
      </instances>
      <devices id="devices">
        <device id="2" kind="gpi" points="8">
          <follows id="follows"><follow input="5" output="1" delay="10" fault="flaky"/></follows>
        </device>
        <device id="3" kind="mixer"/>
      </devices></studio>)";
    setenv("ORVA_CONFIG_DIR", folder.c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    ASSERT_EQ(result.problems.size(), 3u);
    EXPECT_THAT(result.problems[0], HasSubstr("studio.instances, child 1: attribute device is not a number: 'x'"));
    EXPECT_THAT(result.problems[1], HasSubstr("studio.devices.2.follows, child 1: fault must be"));
    EXPECT_THAT(result.problems[2], HasSubstr("studio.devices, child 2: kind must be router, info or gpi: 'mixer'"));
    EXPECT_EQ(result.config.instances.size(), 2u);
    ASSERT_EQ(result.config.devices.size(), 1u);
    EXPECT_EQ(result.config.devices[0].gpiPoints, 8);
    std::filesystem::remove_all(folder);
}

TEST(StudioConfig, AMissingStudioIsOneProblemNamingTheFile) {
    setenv("ORVA_CONFIG_DIR", "/nowhere", 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre(HasSubstr("no instances and no devices in '/nowhere/studio.xml'")));
}

}  // namespace
