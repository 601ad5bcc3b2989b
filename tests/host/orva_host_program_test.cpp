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
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the checked-in panels and configuration that a row may spoil, a temporary
// folder of its own, and the host started on them.
class HostProgram {
public:
    HostProgram() {
        fs::copy(ORVA_SOURCE_ROOT "/panels", panels());
        fs::copy(ORVA_SOURCE_ROOT "/config", config());
        fs::create_directory(temporary());
    }

    fs::path panels() const { return work_.path() / "panels"; }
    fs::path config() const { return work_.path() / "config"; }
    fs::path temporary() const { return work_.path() / "tmp"; }
    const host_test::ScratchFolder& work() const { return work_; }

    // Starts orva-host on the virtual clock with `more` and these folders and workstation
    // 3 where `more` names none (and `environment` no CC_WORKSTATION); `environment` is
    // added as NAME=value. Standard input is a pipe (closed by finish()), the output goes
    // to `output`.
    void start(const std::vector<std::string>& more, const std::vector<std::string>& environment = {},
               const std::string& output = "") {
        std::vector<std::string> arguments = {ORVA_HOST_PROGRAM, "--virtual-time"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const auto given = [&](const std::string& option) {
            return std::find(more.begin(), more.end(), option) != more.end();
        };
        const bool workstationVariable = std::any_of(environment.begin(), environment.end(), [](const std::string& each) {
            return each.starts_with("CC_WORKSTATION=");
        });
        for (const auto& [option, value] : {std::pair<std::string, std::string>{"--panels", panels().string()},
                                            {"--config", config().string()}, {"--workstation", "3"}}) {
            if (!given(option) && !(option == "--workstation" && workstationVariable)) {
                arguments.insert(arguments.end(), {option, value});
            }
        }
        std::vector<std::string> variables = {"TMPDIR=" + temporary().string()};
        variables.insert(variables.end(), environment.begin(), environment.end());
        const std::string out = output.empty() ? (work_.path() / "out.txt").string() : output;
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = open((work_.path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFile, STDOUT_FILENO);
            dup2(errFile, STDERR_FILENO);
            for (const std::string& variable : variables) {
                putenv(const_cast<char*>(variable.c_str()));
            }
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]);
        input_ = input[1];
    }

    void send(const std::string& text) const { ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

    // Closes standard input and waits; the exit status, or 128 + the signal.
    int finish() {
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits (bounded) until the output holds `text`.
    bool waitForOutput(const std::string& text) const {
        for (int tries = 0; tries < 500; ++tries) {
            if (output().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void kill(int signal) const { ::kill(pid_, signal); }
    std::string output() const { return readAll(work_.path() / "out.txt"); }
    std::string errors() const { return readAll(work_.path() / "err.txt"); }
    bool temporaryFolderEmpty() const { return fs::is_empty(temporary()); }

private:
    host_test::ScratchFolder work_{"host-program"};
    pid_t pid_ = -1;
    int input_ = -1;
};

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

// Written to a file, the trace is not flushed line by line, yet a component that crashes
// leaves the trace whole up to the call it crashed in: the debug output and commands of
// the calls before it, in their order, and the event that went in.
TEST(HostProgram, AComponentThatCrashesLeavesTheTraceUpToItsLastCall) {
    HostProgram host;
    // From a file, so that no wait for input flushes the trace before the crash.
    const std::string script = host.work().write("crash.script", "parent chatter\nwait 100\nparent crash\nparent chatter\n");
    // Under AddressSanitizer the crash keeps its signal instead of becoming a report.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    host.start({"--component", ORVA_RUDE_COMPONENT, "--script", script},
               {"ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "handle_segv=0"});
    EXPECT_EQ(host.finish(), 128 + SIGSEGV);
    const std::string output = host.output();
    EXPECT_TRUE(output.ends_with("   0.000 debug rude: chatter 1\n"
                                 "   0.000 comp>host ET 9 100\n"
                                 "   0.000 debug rude: chatter 2\n"
                                 "   0.000 comp>host ET 9 200\n"
                                 "   0.000 debug rude: chatter 3\n"
                                 "   0.000 comp>host ET 9 300\n"
                                 "   0.000 debug rude: chatter done\n"
                                 "   0.000 comp>host ET 9\n"
                                 "   0.000 host>comp parent \"chatter\" -> none\n"))
        << output;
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
