// orva-host as a program: a broken start is a failed start with its message, a run
// whose output cannot be written fails, and no run leaves a file in the temporary
// folder, not even one killed with SIGKILL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/host_program.h"
#include "tests/support/row_name.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using host_test::HostProgram;
using host_test::readAll;

struct BrokenStart {
    const char* name;
    // Spoils the copy and gives the arguments and the environment of the run.
    std::function<void(const HostProgram&, std::vector<std::string>&, std::vector<std::string>&)> spoil;
    const char* message;  // in the standard error
};

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

const BrokenStart brokenStarts[] = {
    {"MissingPanelFolder", [](const HostProgram&, auto& args, auto&) { args = {"--panels", "/nowhere"}; },
     "the panel folder '/nowhere' is not a folder"},
    {"MissingConfigFolder", [](const HostProgram&, auto& args, auto&) { args = {"--config", "/nowhere"}; },
     "the configuration folder '/nowhere' is not a folder"},
    {"MalformedPanelFile",
     [](const HostProgram& host, auto&, auto&) { writeFile(host.panels() / "Multiviewer.orva_ui", "<panel"); },
     "Multiviewer.orva_ui"},
    {"EmptyPanelFile", [](const HostProgram& host, auto&, auto&) { writeFile(host.panels() / "TX_Control.orva_ui", ""); },
     "TX_Control.orva_ui"},
    {"TruncatedPanelFile",
     [](const HostProgram& host, auto&, auto&) {
         const std::string whole = readAll(host.panels() / "HouseLights.orva_ui");
         writeFile(host.panels() / "HouseLights.orva_ui", whole.substr(0, whole.size() / 2));
     },
     "HouseLights.orva_ui"},
    {"MissingStateSheets", [](const HostProgram& host, auto&, auto&) { fs::remove(host.panels() / "statesheets.xml"); },
     "statesheets.xml"},
    {"MissingStudio", [](const HostProgram& host, auto&, auto&) { fs::remove(host.config() / "studio.xml"); },
     "studio.xml'"},
    {"StudioPointsHuge",
     [](const HostProgram& host, auto&, auto&) {
         std::string studio = readAll(host.config() / "studio.xml");
         studio.replace(studio.find("points=\"48\""), 11, "points=\"100000000\"");
         writeFile(host.config() / "studio.xml", studio);
     },
     "studio.xml:48: <device> points=\"100000000\" is out of range (1 to 65536)"},
    {"DuplicateWorkstation",
     [](const HostProgram& host, auto&, auto&) {
         writeFile(host.config() / "workstations.xml",
                   "<workstations>\n<workstation id=\"3\" name=\"A\"/>\n<workstation id=\"3\" name=\"B\"/>\n</workstations>");
     },
     "workstations.xml:3: <workstation> id=\"3\" appears twice (first at line 2)"},
    {"WorkstationIdNotANumber",
     [](const HostProgram& host, auto&, auto&) {
         writeFile(host.config() / "workstations.xml", "<workstations>\n<workstation id=\"x3\"/></workstations>");
     },
     "workstations.xml:2: <workstation> id=\"x3\" is not a number"},
    {"DuplicateGallery",
     [](const HostProgram& host, auto&, auto&) {
         writeFile(host.config() / "stc_mv_layout.xml",
                   "<stc_mv_layout>\n<gallery id=\"gallery\"/>\n<gallery id=\"gallery\"/>\n</stc_mv_layout>");
     },
     "stc_mv_layout.xml:3: <gallery> id=\"gallery\" appears twice (first at line 2)"},
    {"WorkstationEmpty", [](const HostProgram&, auto& args, auto&) { args = {"--workstation", ""}; },
     "--workstation: Value  not in range 0 to 65535"},
    {"WorkstationVariableJunk", [](const HostProgram&, auto&, auto& env) { env = {"CC_WORKSTATION=junk"}; },
     "CC_WORKSTATION=\"junk\" is not a workstation number (0 to 65535)"},
    {"ComponentEmpty", [](const HostProgram&, auto& args, auto&) { args = {"--component", ""}; },
     "no component library named: its path is empty"},
    {"ComponentTruncated",
     [](const HostProgram& host, auto& args, auto&) {
         writeFile(host.work().path() / "t.so", readAll(ORVA_COMPONENT_PATH).substr(0, 4096));
         args = {"--component", (host.work().path() / "t.so").string()};
     },
     "t.so' is cut short"},
    {"TemporaryFolderMissing", [](const HostProgram&, auto&, auto& env) { env = {"TMPDIR=/nonexistent"}; },
     "in the temporary folder '/nonexistent' (TMPDIR): No such file or directory"},
    {"ScriptIsAFolder",
     [](const HostProgram& host, auto& args, auto&) { args = {"--script", host.panels().string()}; },
     "it is a folder"},
    {"ScriptMissing", [](const HostProgram&, auto& args, auto&) { args = {"--script", "/nowhere/x"}; },
     "cannot read script '/nowhere/x'"},
};

class HostProgramRefuses : public ::testing::TestWithParam<BrokenStart> {};

TEST_P(HostProgramRefuses, ABrokenStartWithItsMessage) {
    HostProgram host;
    std::vector<std::string> arguments, environment;
    GetParam().spoil(host, arguments, environment);
    host.start(arguments, environment);
    const int status = host.finish();
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "a clean exit, not a signal";
    EXPECT_THAT(host.errors(), HasSubstr(GetParam().message));
    EXPECT_THAT(host.output(), ::testing::Not(HasSubstr("comp>host"))) << "no component ran";
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Starts, HostProgramRefuses, ::testing::ValuesIn(brokenStarts), rowName);

TEST(HostProgram, AnOutputThatCannotBeWrittenFailsTheRun) {
    HostProgram host;
    host.start({}, {}, "/dev/full");
    EXPECT_EQ(host.finish(), 1);
    EXPECT_THAT(host.errors(), HasSubstr("cannot write the standard output"));
}

TEST(HostProgram, AWholeRunLeavesTheTemporaryFolderEmpty) {
    HostProgram host;
    host.start({});
    host.send("press 20 Page_4\nquit\n");
    EXPECT_EQ(host.finish(), 0) << host.errors();
    EXPECT_THAT(host.output(), HasSubstr("comp>host AS"));
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

// The debug-output file never has a name, so even a run that cannot tear down leaves
// nothing behind.
TEST(HostProgram, AKilledRunLeavesTheTemporaryFolderEmpty) {
    HostProgram host;
    host.start({});
    host.send("press 20 Page_4\n");
    ASSERT_TRUE(host.waitForOutput("host>comp button 20 Page_4"));
    EXPECT_TRUE(host.temporaryFolderEmpty()) << "while it runs";
    host.kill(SIGKILL);
    EXPECT_EQ(host.finish(), 128 + SIGKILL);
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

}  // namespace
