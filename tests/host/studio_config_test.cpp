/*
 * Checks how a studio file is read into a configuration and a list of problems. The reader finds
 * its folder through the environment variable ORVA_CONFIG_DIR, so a test writes studio.xml into a
 * scratch folder, or picks a checked-in one, sets the variable and then reads. The variable
 * belongs to the whole process and is not put back, which is why each test sets it anew. Broken
 * files come from the shared table; the other tests cover limits, Ember settings, partial reading
 * and a missing file.
 */
#include "host/studio_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <stdlib.h>

#include "tests/host/scratch_folder.h"
#include "tests/host/studio_config_cases.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using namespace studio_config_cases;

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The pointer leads into `config.devices`, so it holds only as long as the configuration does. A
// number that no device has gives nullptr.
const DeviceConfig* device(const StudioConfig& config, int number) {
    for (const DeviceConfig& each : config.devices) {
        if (each.number == number) {
            return &each;
        }
    }
    return nullptr;
}

TEST(StudioConfig, TheCheckedInStudioHasWhatTheComponentLooksFor) {
    // The 1 replaces a value that is already set, by an earlier test or by the shell.
    setenv("ORVA_CONFIG_DIR", ORVA_SOURCE_ROOT "/config", 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    std::vector<std::string> names;
    for (const InstanceEntry& instance : result.config.instances) {
        names.push_back(instance.name);
        const DeviceConfig* found = device(result.config, instance.device);
        // Stops the test here, since the lookups below use these same device numbers without
        // asking for nullptr.
        ASSERT_NE(found, nullptr) << instance.name;
    }
    // The file's order counts, as the positions 0 to 3 are used below: 2 is the router's instance
    // and 3 the lights'.
    EXPECT_THAT(names, ElementsAre("StC TX State", "StC UMD Driver", "StC Studio Out", "Studio C Floor House Lights"));

    const DeviceConfig* router = device(result.config, result.config.instances[2].device);
    EXPECT_EQ(router->kind, DeviceKind::Router);
    EXPECT_EQ(router->sources.size(), 12u);
    const DeviceConfig* lights = device(result.config, result.config.instances[3].device);
    ASSERT_EQ(lights->kind, DeviceKind::Gpi);
    // Input first, then output: {39, 13} means that input 39 follows output 13.
    std::vector<std::pair<int, int>> follows;
    for (const GpiFollow& follow : lights->follows) {
        follows.emplace_back(follow.input, follow.output);
        EXPECT_GT(follow.delayMs, 0);
    }
    EXPECT_THAT(follows, ElementsAre(std::pair{39, 13}, std::pair{40, 14}, std::pair{41, 18}));
    EXPECT_TRUE(device(result.config, result.config.instances[1].device)->recordWrites);
    const DeviceConfig* tx = device(result.config, result.config.instances[0].device);
    ASSERT_EQ(tx->slots.size(), 1u);
    EXPECT_EQ(tx->slots[0].name, "transmission state");
    EXPECT_THAT(tx->slots[0].values, ElementsAre("off", "rehearse", "on air"));
}

class StudioConfigRefuses : public ::testing::TestWithParam<BrokenStudio> {};

TEST_P(StudioConfigRefuses, NamingFileLineAndValue) {
    // The folder has to live until the file has been read, so it stays a local of the test.
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml", GetParam().content);
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    // Without a problem there would be no first element to compare below.
    ASSERT_FALSE(result.problems.empty());
    // The whole text is compared, for example the path followed by ":4: <device> needs the
    // attribute points".
    EXPECT_EQ(result.problems[0], (folder.path() / "studio.xml").string() + GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Files, StudioConfigRefuses, ::testing::ValuesIn(brokenStudios), rowName);

// What is usable is still read, so that every problem of a file is found in one run.
TEST(StudioConfig, ReadsTheRestAndNamesEveryProblem) {
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml",
                 studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\"/>\n<device id=\"3\" kind=\"mixer\"/>\n",
                            "<instance name=\"A\" device=\"x\" index=\"1\"/>"
                            "<instance name=\"B\" device=\"2\" index=\"0\"/>"));
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_THAT(result.problems[1], HasSubstr(":5: <device> kind=\"mixer\""));
    // Only instance B is left. The one with the bad device number is dropped, as is the device of
    // unknown kind below.
    EXPECT_EQ(result.config.instances.size(), 1u);
    ASSERT_EQ(result.config.devices.size(), 1u);
    EXPECT_EQ(result.config.devices[0].gpiPoints, 8);
}

TEST(StudioConfig, TheLimitsThemselvesAreTaken) {
    const host_test::ScratchFolder folder("studio-config");
    // The highest values still taken: 65535 for the device id and the instance index, 65536 for
    // the points. One point or one index more is out of range.
    folder.write("studio.xml", studioWith("<device id=\"65535\" kind=\"gpi\" points=\"65536\"/>\n",
                                          "<instance name=\"A\" device=\"65535\" index=\"65535\"/>"));
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    ASSERT_EQ(result.config.devices.size(), 1u);
    EXPECT_EQ(result.config.devices[0].gpiPoints, StudioLimits::maxGpiPoints);
}

TEST(StudioConfig, AnEmberDeviceNamesItsProviderAndPath) {
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml",
                 studioWith("<device id=\"201\" kind=\"router\" ember-port=\"9000\" ember-path=\"3.1\"/>\n"
                            "<device id=\"301\" kind=\"gpi\" points=\"8\" ember-address=\"10.0.0.2\" "
                            "ember-port=\"65535\" ember-path=\"4\"/>\n<device id=\"101\" kind=\"info\"/>\n"
                            "<device id=\"102\" kind=\"info\" ember-address=\"localhost\" ember-port=\"9000\" "
                            "ember-path=\"2\"/>\n<device id=\"103\" kind=\"info\" ember-address=\"[::1]\" "
                            "ember-port=\"9000\" ember-path=\"2\"/>\n"));
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    ASSERT_EQ(result.config.devices.size(), 5u);
    // Each `ember` is optional and is checked before it is read below.
    ASSERT_TRUE(result.config.devices[0].ember && result.config.devices[1].ember);
    // Without an ember-address the provider is looked for on this machine.
    EXPECT_EQ(result.config.devices[0].ember->at, (orva::net::Endpoint{"127.0.0.1", 9000}));
    // The dotted path "3.1" becomes the numbers 3 and 1.
    EXPECT_EQ(result.config.devices[0].ember->path, (std::vector<std::uint32_t>{3, 1}));
    EXPECT_EQ(result.config.devices[1].ember->at, (orva::net::Endpoint{"10.0.0.2", 65535}));
    // Device 101 has no ember attribute at all, and that is no problem.
    EXPECT_FALSE(result.config.devices[2].ember);
    ASSERT_TRUE(result.config.devices[3].ember && result.config.devices[4].ember);
    // A host name is kept as written, not replaced by the address it resolves to.
    EXPECT_EQ(result.config.devices[3].ember->at, (orva::net::Endpoint{"localhost", 9000}));
    // The brackets around an IPv6 address are taken off.
    EXPECT_EQ(result.config.devices[4].ember->at, (orva::net::Endpoint{"::1", 9000}));
}

TEST(StudioConfig, TheCheckedInEmberConsumerStudioReads) {
    // setenv copies the value, so the temporary string may go at the end of this line.
    setenv("ORVA_CONFIG_DIR", (std::string(ORVA_SOURCE_ROOT) + "/config/ember-consumer").c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    ASSERT_EQ(result.config.devices.size(), 4u);
    EXPECT_EQ(result.config.devices[2].ember->path, (std::vector<std::uint32_t>{3, 1}));
}

TEST(StudioConfig, AMissingStudioIsOneProblemNamingTheFile) {
    setenv("ORVA_CONFIG_DIR", "/nowhere", 1);
    const StudioConfigResult result = readStudioConfig();
    // Exactly one problem: the missing file must not bring others with it, such as a missing root
    // element.
    EXPECT_THAT(result.problems, ElementsAre("cannot open '/nowhere/studio.xml': No such file or directory"));
}

}  // namespace
