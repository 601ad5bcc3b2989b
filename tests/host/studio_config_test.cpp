#include "host/studio_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <stdlib.h>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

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

// A studio file around the given devices, each line numbered as in the file: the
// first device is on line 4.
std::string studioWith(const std::string& devices, const std::string& instances = "") {
    return "<studio>\n<instances id=\"instances\">" + instances + "</instances>\n<devices id=\"devices\">\n" +
           devices + "</devices></studio>\n";
}

struct BrokenStudio {
    const char* name;
    std::string content;
    const char* problem;  // the whole first problem after "<folder>/studio.xml"
};

const BrokenStudio brokenStudios[] = {
    {"PointsHuge", studioWith("<device id=\"301\" kind=\"gpi\" points=\"100000000\"/>\n"),
     ":4: <device> points=\"100000000\" is out of range (1 to 65536)"},
    {"PointsBeyondInt", studioWith("<device id=\"301\" kind=\"gpi\" points=\"99999999999999999999\"/>\n"),
     ":4: <device> points=\"99999999999999999999\" is out of range (1 to 65536)"},
    {"PointsNegative", studioWith("<device id=\"301\" kind=\"gpi\" points=\"-48\"/>\n"),
     ":4: <device> points=\"-48\" is out of range (1 to 65536)"},
    {"PointsMissing", studioWith("<device id=\"301\" kind=\"gpi\"/>\n"), ":4: <device> needs the attribute points"},
    {"IdNotANumber", studioWith("<device id=\"12a\" kind=\"info\"/>\n"), ":4: <device> id=\"12a\" is not a number"},
    {"IdZero", studioWith("<device id=\"0\" kind=\"info\"/>\n"), ":4: <device> id=\"0\" is out of range (1 to 65535)"},
    {"IdMissing", studioWith("<device kind=\"info\"/>\n"), ":4: <device> needs the attribute id"},
    {"IdTwice", studioWith("<device id=\"301\" kind=\"info\"/>\n<device id=\"301\" kind=\"gpi\" points=\"8\"/>\n"),
     ":5: <device> id=\"301\" appears twice (first at line 4)"},
    {"IdTwiceSpelledApart",
     studioWith("<device id=\"301\" kind=\"info\"/>\n<device id=\"0301\" kind=\"info\"/>\n"),
     ":5: <device> id=\"301\" appears twice (first at line 4)"},
    {"KindUnknown", studioWith("<device id=\"3\" kind=\"mixer\"/>\n"), ":4: <device> kind=\"mixer\" is not router, info or gpi"},
    {"InstanceDeviceNotANumber", studioWith("", "<instance name=\"A\" device=\"x\" index=\"1\"/>"),
     ":2: <instance> device=\"x\" is not a number"},
    {"InstanceIndexNegative", studioWith("", "<instance name=\"A\" device=\"1\" index=\"-1\"/>"),
     ":2: <instance> index=\"-1\" is out of range (0 to 65535)"},
    {"InstanceNameMissing", studioWith("", "<instance device=\"1\" index=\"1\"/>"),
     ":2: <instance> needs the attribute name"},
    {"FollowBeyondThePoints",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"9\" output=\"1\" delay=\"10\"/></follows></device>\n"),
     ":6: <follow> input=\"9\" is out of range (1 to 8)"},
    {"FollowDelayTooLong",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"60001\"/></follows></device>\n"),
     ":6: <follow> delay=\"60001\" is out of range (0 to 60000)"},
    {"FollowFaultUnknown",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"10\" fault=\"flaky\"/></follows></device>\n"),
     ":6: <follow> fault=\"flaky\" is not none, stuck or alternate"},
    {"FollowInputTwice",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"10\"/>\n<follow input=\"5\" output=\"2\" delay=\"10\"/>"
                "</follows></device>\n"),
     ":7: <follow> input=\"5\" appears twice (first at line 6)"},
    {"SourceTwice",
     studioWith("<device id=\"2\" kind=\"router\">\n<sources id=\"sources\">\n<source number=\"1\" name=\"A\"/>\n"
                "<source number=\"1\" name=\"B\"/></sources></device>\n"),
     ":7: <source> number=\"1\" appears twice (first at line 6)"},
    {"DestinationSourceMissing",
     studioWith("<device id=\"2\" kind=\"router\">\n<destinations id=\"destinations\">\n"
                "<destination index=\"1\" name=\"A\"/></destinations></device>\n"),
     ":6: <destination> needs the attribute source"},
    {"SlotIndexTooLarge",
     studioWith("<device id=\"2\" kind=\"info\">\n<slots id=\"slots\">\n<slot index=\"65536\" text=\"\"/>"
                "</slots></device>\n"),
     ":6: <slot> index=\"65536\" is out of range (0 to 65535)"},
    {"ListTwice",
     "<studio>\n<devices id=\"devices\"/>\n<devices id=\"devices\"/></studio>",
     ":3: <devices> id=\"devices\" appears twice (first at line 2)"},
    {"Malformed", "<studio>\n<devices id=\"devices\">\n</studio>", ":3: Start-end tags mismatch"},
    {"Empty", "", ":1: No document element found"},
    {"WrongRoot", "<screen/>", ":1: <screen> is not <studio>, the root element of a studio"},
};

class StudioConfigRefuses : public ::testing::TestWithParam<BrokenStudio> {};

TEST_P(StudioConfigRefuses, NamingFileLineAndValue) {
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml", GetParam().content);
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    ASSERT_FALSE(result.problems.empty());
    EXPECT_EQ(result.problems[0], (folder.path() / "studio.xml").string() + GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Files, StudioConfigRefuses, ::testing::ValuesIn(brokenStudios), rowName);

// What is usable is still read, so that every problem of a file is found in one run.
TEST(StudioConfig, ReadsTheRestAndNamesEveryProblem) {
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml", studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\"/>\n<device id=\"3\" kind=\"mixer\"/>\n",
                                          "<instance name=\"A\" device=\"x\" index=\"1\"/>"
                                          "<instance name=\"B\" device=\"2\" index=\"0\"/>"));
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_THAT(result.problems[1], HasSubstr(":5: <device> kind=\"mixer\""));
    EXPECT_EQ(result.config.instances.size(), 1u);
    ASSERT_EQ(result.config.devices.size(), 1u);
    EXPECT_EQ(result.config.devices[0].gpiPoints, 8);
}

TEST(StudioConfig, TheLimitsThemselvesAreTaken) {
    const host_test::ScratchFolder folder("studio-config");
    folder.write("studio.xml", studioWith("<device id=\"65535\" kind=\"gpi\" points=\"65536\"/>\n",
                                          "<instance name=\"A\" device=\"65535\" index=\"65535\"/>"));
    setenv("ORVA_CONFIG_DIR", folder.path().c_str(), 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre());
    ASSERT_EQ(result.config.devices.size(), 1u);
    EXPECT_EQ(result.config.devices[0].gpiPoints, StudioLimits::maxGpiPoints);
}

TEST(StudioConfig, AMissingStudioIsOneProblemNamingTheFile) {
    setenv("ORVA_CONFIG_DIR", "/nowhere", 1);
    const StudioConfigResult result = readStudioConfig();
    EXPECT_THAT(result.problems, ElementsAre("cannot read '/nowhere/studio.xml'"));
}

}  // namespace
