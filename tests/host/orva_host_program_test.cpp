// orva-host as a program: a broken start is a failed start with its message, a
// listener announces and warns with the port it bound, a run whose output cannot be
// written fails, and no run leaves a file in the temporary
// folder, not even one killed with SIGKILL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
using host_test::HostProgram;
using host_test::readAll;
using ::testing::HasSubstr;
using ::testing::Not;

// One row per start that must fail. The spoil function runs before the host starts, so it can
// damage the files the host is about to read, replace its arguments or set its environment.
struct BrokenStart {
    const char* name;
    // Spoils the copy and gives the arguments and the environment of the run.
    std::function<void(const HostProgram&, std::vector<std::string>&, std::vector<std::string>&)> spoil;
    // Matched as a substring, so a row can leave out the folder in front of a file name. A closing
    // quote, as in "studio.xml'", pins the end of the path.
    const char* message;  // in the standard error
};

// The stream is a temporary that is closed when the statement ends, so the content is in the file
// before the caller goes on to start the host or read the file back. An existing file is replaced,
// not appended to.
void writeFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// A FIFO that nobody writes, in place of the file at `path`.
void makeFifo(const fs::path& path) {
    // mkfifo fails on a name that exists, so the regular file goes first. Removing a name that
    // isn't there is no error, which lets rows also make a FIFO at a new path such as c.so.
    fs::remove(path);
    // A fatal assertion needs a function that returns void, and it leaves only this function: the
    // test that called it goes on with the failure recorded.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// A row that leaves the arguments or the environment alone passes them on empty. The files it
// changes are reached through the HostProgram of that one test.
const BrokenStart brokenStarts[] = {
    {"MissingPanelFolder",
     [](const HostProgram&, auto& args, auto&) {
         args = {"--panels", "/nowhere"};
     },
     "the panel folder '/nowhere' is not a folder"},
    {"MissingConfigFolder",
     [](const HostProgram&, auto& args, auto&) {
         args = {"--config", "/nowhere"};
     },
     "the configuration folder '/nowhere' is not a folder"},
    {"MalformedPanelFile",
     [](const HostProgram& host, auto&, auto&) { writeFile(host.panels() / "Multiviewer.orva_ui", "<panel"); },
     "Multiviewer.orva_ui"},
    {"EmptyPanelFile",
     [](const HostProgram& host, auto&, auto&) { writeFile(host.panels() / "TX_Control.orva_ui", ""); },
     "TX_Control.orva_ui"},
    {"TruncatedPanelFile",
     [](const HostProgram& host, auto&, auto&) {
         // The text is read before writeFile opens the same path, because opening it for writing
         // empties it. Half of a real panel file then starts well and stops in the middle.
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
         writeFile(
             host.config() / "workstations.xml",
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
    {"WorkstationEmpty",
     [](const HostProgram&, auto& args, auto&) {
         // An empty value is still an argument of its own. It must be refused as a number, not
         // taken as 0 or as no choice.
         args = {"--workstation", ""};
     },
     "--workstation: '' is not a whole number from 0 to 65535"},
    {"WorkstationVariableJunk", [](const HostProgram&, auto&, auto& env) { env = {"CC_WORKSTATION=junk"}; },
     "CC_WORKSTATION=\"junk\" is not a workstation number (0 to 65535)"},
    {"ComponentEmpty",
     [](const HostProgram&, auto& args, auto&) {
         args = {"--component", ""};
     },
     "no component library named: its path is empty"},
    {"ComponentTruncated",
     [](const HostProgram& host, auto& args, auto&) {
         // The first 4096 bytes of a real component keep the beginning of a valid library, so the
         // file has to be refused for its length and not for its first bytes.
         writeFile(host.work().path() / "t.so", readAll(ORVA_COMPONENT_PATH).substr(0, 4096));
         args = {"--component", (host.work().path() / "t.so").string()};
     },
     "t.so' is cut short"},
    {"TemporaryFolderMissing", [](const HostProgram&, auto&, auto& env) { env = {"TMPDIR=/nonexistent"}; },
     "in the temporary folder '/nonexistent' (TMPDIR): No such file or directory"},
    {"ScriptIsAFolder",
     [](const HostProgram& host, auto& args, auto&) {
         // The panel folder serves here only as a folder that surely exists, so that the refusal
         // is about the kind of file and not about a missing path.
         args = {"--script", host.panels().string()};
     },
     "is a folder, not a regular file"},
    // Special files in place of what the host reads: each refused at once, none waited on.
    {"StudioIsAFifo", [](const HostProgram& host, auto&, auto&) { makeFifo(host.config() / "studio.xml"); },
     "studio.xml' is a FIFO (named pipe), not a regular file"},
    {"WorkstationsIsAFifo", [](const HostProgram& host, auto&, auto&) { makeFifo(host.config() / "workstations.xml"); },
     "workstations.xml' is a FIFO (named pipe), not a regular file"},
    {"GalleryIsAFifo", [](const HostProgram& host, auto&, auto&) { makeFifo(host.config() / "stc_mv_layout.xml"); },
     "stc_mv_layout.xml' is a FIFO (named pipe), not a regular file"},
    {"PanelFileIsAFifo", [](const HostProgram& host, auto&, auto&) { makeFifo(host.panels() / "Home_Page.orva_ui"); },
     "Home_Page.orva_ui' is a FIFO (named pipe), not a regular file"},
    {"StateSheetsIsAFifo", [](const HostProgram& host, auto&, auto&) { makeFifo(host.panels() / "statesheets.xml"); },
     "statesheets.xml' is a FIFO (named pipe), not a regular file"},
    {"PanelFileIsAFolder",
     [](const HostProgram& host, auto&, auto&) {
         // A folder can't be created where a regular file of that name stands, so the file is
         // removed first.
         fs::remove(host.panels() / "Home_Page.orva_ui");
         fs::create_directory(host.panels() / "Home_Page.orva_ui");
     },
     "Home_Page.orva_ui' is a folder, not a regular file"},
    {"ComponentIsAFifo",
     [](const HostProgram& host, auto& args, auto&) {
         // This FIFO has a new name in the work folder and replaces nothing. The component path
         // must be passed as an argument for the host to meet it.
         makeFifo(host.work().path() / "c.so");
         args = {"--component", (host.work().path() / "c.so").string()};
     },
     "c.so' is a FIFO (named pipe), not a regular file"},
    {"ComponentIsADevice",
     [](const HostProgram&, auto& args, auto&) {
         // Reading /dev/zero never reaches an end, so the host must tell the kind of file before
         // it reads the content.
         args = {"--component", "/dev/zero"};
     },
     "'/dev/zero' is a character device, not a regular file"},
    {"ScriptIsAFifo",
     [](const HostProgram& host, auto& args, auto&) {
         makeFifo(host.work().path() / "s.scenario");
         args = {"--script", (host.work().path() / "s.scenario").string()};
     },
     "s.scenario' is a FIFO (named pipe), not a regular file"},
    {"ScriptMissing",
     [](const HostProgram&, auto& args, auto&) {
         args = {"--script", "/nowhere/x"};
     },
     "--script: cannot open '/nowhere/x': No such file or directory"},
    {"EmberIpv6WithoutBrackets",
     [](const HostProgram&, auto& args, auto&) {
         // Without brackets the last colon is ambiguous: "::1:0" could be a whole IPv6 address or
         // the address ::1 with port 0.
         args = {"--ember", "::1:0"};
     },
     "--ember '::1:0': an IPv6 address goes in brackets"},
    {"EmberProviderNoPort",
     [](const HostProgram&, auto& args, auto&) {
         // The brackets are right here but no port follows them. The row checks only that the
         // message quotes the option with its value.
         args = {"--ember-provider", "[::1]"};
     },
     "--ember-provider '[::1]'"},
    {"WebAddressNoName",
     [](const HostProgram&, auto& args, auto&) {
         // An underscore isn't allowed in a host name, so a_b is refused by its spelling, with no
         // need to look it up.
         args = {"--web", "a_b:0"};
     },
     "--web 'a_b:0': 'a_b' is no IP address or host name"},
    {"WebTokenWithoutWeb", [](const HostProgram&, auto& args, auto&) { args = {"--web-token"}; },
     "--web-token requires --web"},
    {"EmberDeviceAddressResolvesToNothing",
     [](const HostProgram& host, auto&, auto&) {
         std::string studio = readAll(host.config() / "studio.xml");
         // The opening of the device's tag is replaced by itself plus three attributes, so the
         // rest of the element stays as it was. The top-level name "invalid" is reserved never to
         // resolve, so the row gives the same result on any network.
         const std::string router = "<device id=\"201\" kind=\"router\"";
         studio.replace(studio.find(router), router.size(),
                        router + " ember-address=\"nosuch.invalid\" ember-port=\"9000\" ember-path=\"1.1\"");
         writeFile(host.config() / "studio.xml", studio);
     },
     "ember-address=\"nosuch.invalid\": cannot resolve 'nosuch.invalid'"},
};

class HostProgramRefuses : public ::testing::TestWithParam<BrokenStart> {};

// Spoils the fresh copy, starts the host on it and waits for its end. No input is sent: the
// refusal has to come from the start itself.
TEST_P(HostProgramRefuses, ABrokenStartWithItsMessage) {
    HostProgram host;
    std::vector<std::string> arguments, environment;
    GetParam().spoil(host, arguments, environment);
    host.start(arguments, environment);
    const int status = host.finish();
    EXPECT_NE(status, 0);
    // A run ended by a signal is reported as 128 plus the signal number, as the crash tests below
    // expect. A SIGSEGV would give 139 on Linux and fail here, although it isn't 0 either.
    EXPECT_LT(status, 128) << "a clean exit, not a signal";
    EXPECT_THAT(host.errors(), HasSubstr(GetParam().message));
    // Lines with this mark are the component's commands in the trace. One of them would mean that
    // the host had loaded and run a component before it refused the start.
    EXPECT_THAT(host.output(), ::testing::Not(HasSubstr("comp>host"))) << "no component ran";
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Starts, HostProgramRefuses, ::testing::ValuesIn(brokenStarts), rowName);

struct ListenCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* announced;  // in the output, followed by the bound port
    const char* after;      // what follows the port in the output, as a regular expression
    const char* warning;    // in the standard error, followed by the bound port; null: no warning
    // Joined directly to the port, so it begins with the comma that follows the number. Null
    // exactly where the warning is null.
    const char* risk;       // what the warning says that risks
};

const char* const lineEnd = "\n";
// The slash that ends the URL is followed at once by the line end, so a key in the URL would fail
// the match.
const char* const noKey = "/\n";
// The question mark is escaped because this is a regular expression. The key itself differs from
// run to run, so only its form is checked: 32 lowercase hexadecimal digits.
const char* const key = "/\\?token=[0-9a-f]{32}\n";

// Each row asks for port 0, which lets the system choose a free one, so runs side by side don't
// collide. WebEverywhere expects a key without --web-token, while on loopback the key appears only
// when that option is given.
const ListenCase listenCases[] = {
    {"EmberOnIpv6Loopback", {"--ember", "[::1]:0"}, "ember: providing the studio at [::1]:", lineEnd, nullptr, nullptr},
    {"EmberOnLocalhost",
     {"--ember", "localhost:0"},
     "ember: providing the studio at 127.0.0.1:",
     lineEnd,
     nullptr,
     nullptr},
    {"EmberEverywhere",
     {"--ember", "0.0.0.0:0"},
     "ember: providing the studio at 0.0.0.0:",
     lineEnd,
     "orva-host: warning: the Ember+ provider listens at 0.0.0.0:",
     ", not on loopback: Ember+ has no authentication, so anyone who can reach it can operate the studio; use it "
     "only on a trusted network\n"},
    {"WebOnIpv6Loopback", {"--web", "[::1]:0"}, "the browser console is at http://[::1]:", noKey, nullptr, nullptr},
    {"WebKeyAskedOnLoopback",
     {"--web", "127.0.0.1:0", "--web-token"},
     "the browser console is at http://127.0.0.1:",
     key,
     nullptr,
     nullptr},
    {"WebEverywhere",
     {"--web", "0.0.0.0:0"},
     "the browser console is at http://0.0.0.0:",
     key,
     "orva-host: warning: the browser console listens at 0.0.0.0:",
     ", not on loopback: it asks for the key in its URL, but plain HTTP carries that unencrypted; use it only on a "
     "trusted network\n"},
};

// The port printed right after `prefix` in `text`; 0 when there is none.
int portAfter(const std::string& text, const std::string& prefix) {
    const std::size_t at = text.find(prefix);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + prefix.size());
}

class HostProgramListens : public ::testing::TestWithParam<ListenCase> {};

// Lets the host announce its listener, ends it with quit, then compares the finished output and
// errors with the row.
TEST_P(HostProgramListens, AnnouncesAndWarnsWithThePortBound) {
    HostProgram host;
    host.start(GetParam().arguments);
    // The wait asks only for the text before the port, and quit is sent after it, so the listener
    // has been announced before the run ends. The port is read later, from the output of the ended
    // run.
    ASSERT_TRUE(host.waitForOutput(GetParam().announced)) << host.output() << host.errors();
    host.send("quit\n");
    EXPECT_EQ(host.finish(), 0) << host.errors();
    const int port = portAfter(host.output(), GetParam().announced);
    EXPECT_GT(port, 0) << "the port the system chose, not the 0 asked for";
    // The announcement is built again with the port found, so that the text after it starts
    // exactly where the number ends.
    const std::string announcement = GetParam().announced + std::to_string(port);
    const std::size_t at = host.output().find(announcement);
    ASSERT_NE(at, std::string::npos) << host.output();
    // The caret ties the pattern to the first character after the port. Without it a matching line
    // end or slash anywhere later in the output would do.
    EXPECT_THAT(host.output().substr(at + announcement.size()),
                ::testing::ContainsRegex(std::string("^") + GetParam().after));
    if (GetParam().warning == nullptr) {
        EXPECT_THAT(host.errors(), ::testing::Not(HasSubstr("warning")));
    } else {
        // The warning must name the same port as the announcement. A warning that repeated the 0
        // asked for would give 0 here and fail.
        EXPECT_EQ(portAfter(host.errors(), GetParam().warning), port) << host.errors();
        EXPECT_THAT(host.errors(), HasSubstr(std::string(GetParam().warning) + std::to_string(port) + GetParam().risk));
    }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, HostProgramListens, ::testing::ValuesIn(listenCases), rowName);

// A script that ends while the browser console serves: the operator is told where it
// still serves, on standard error, where the URL is too when the trace goes to a file.
TEST(HostProgram, AScriptThatEndsBesideTheBrowserConsoleSaysItStillServes) {
    HostProgram host;
    const fs::path script = host.work().path() / "short.scenario";
    // The script is as good as over when it starts, so the host soon has nothing left to do but
    // serve the console.
    writeFile(script, "wait 1\n");
    host.start({"--web", "127.0.0.1:0", "--script", script.string()});
    ASSERT_TRUE(host.waitForErrors("orva-host: still serving the browser console at http://127.0.0.1:"))
        << host.errors();
    EXPECT_THAT(host.errors(), HasSubstr("; Ctrl-C to stop\n"));
    // The port stands in two different messages, the announcement and the note after the script.
    // Their wording differs, "is at" and "still serving", so neither search can find the other's
    // line.
    const int port = portAfter(host.errors(), "orva-host: the browser console is at http://127.0.0.1:");
    EXPECT_GT(port, 0) << host.errors();
    EXPECT_EQ(portAfter(host.errors(), "still serving the browser console at http://127.0.0.1:"), port);
    // Nothing else ends this run, since the script is over and the console goes on serving. The
    // status then shows the signal: 128 + 15 = 143.
    host.kill(SIGTERM);
    EXPECT_EQ(host.finish(), 128 + SIGTERM);
}

TEST(HostProgram, AnOutputThatCannotBeWrittenFailsTheRun) {
    HostProgram host;
    // On Linux /dev/full accepts being opened but fails each write with "no space left", so the
    // error comes up only when the output is really written.
    host.start({}, {}, "/dev/full");
    EXPECT_EQ(host.finish(), 1);
    EXPECT_THAT(host.errors(), HasSubstr("cannot write the standard output"));
}

TEST(HostProgram, AWholeRunLeavesTheTemporaryFolderEmpty) {
    HostProgram host;
    host.start({});
    host.send("press 20 Page_4\nquit\n");
    EXPECT_EQ(host.finish(), 0) << host.errors();
    // A command in the trace shows that the component did run. Without this check a run that did
    // nothing would also leave an empty folder and pass.
    EXPECT_THAT(host.output(), HasSubstr("comp>host AS"));
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

// Written to a file, the trace is not flushed line by line, yet a component that crashes
// leaves the trace whole up to the call it crashed in: the debug output and commands of
// the calls before it, in their order, and the event that went in.
TEST(HostProgram, AComponentThatCrashesLeavesTheTraceUpToItsLastCall) {
    HostProgram host;
    // From a file, so that no wait for input flushes the trace before the crash.
    const std::string script =
        host.work().write("crash.script", "parent chatter\nwait 100\nparent crash\nparent chatter\n");
    // Under AddressSanitizer the crash keeps its signal instead of becoming a report.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // handle_segv=0 is put behind the caller's own options because a later setting overrides an
    // earlier one. With ASAN_OPTIONS at detect_leaks=0 the host gets
    // "detect_leaks=0:handle_segv=0"; with none set it gets the last part alone.
    host.start({"--component", ORVA_RUDE_COMPONENT, "--script", script},
               {"ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "handle_segv=0"});
    EXPECT_EQ(host.finish(), 128 + SIGSEGV);
    const std::string output = host.output();
    // The end of the output is compared, so nothing may follow the first "parent chatter" call: no
    // line for the crashing call and none for the second chatter. The event's own line comes after
    // the debug output and commands it caused.
    EXPECT_TRUE(
        output.ends_with("   0.000 debug rude: chatter 1\n"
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
    // The trace line shows that the button press has gone through the component, so the folder is
    // looked at in the middle of a working run and not before it has begun.
    ASSERT_TRUE(host.waitForOutput("host>comp button 20 Page_4"));
    EXPECT_TRUE(host.temporaryFolderEmpty()) << "while it runs";
    // SIGKILL can't be caught, so no handler or destructor of the host gets a chance to remove
    // anything.
    host.kill(SIGKILL);
    EXPECT_EQ(host.finish(), 128 + SIGKILL);
    EXPECT_TRUE(host.temporaryFolderEmpty());
}

// What the component would quietly do without is a warning naming the file; the run
// goes on.
struct ConfigurationWarning {
    const char* name;
    std::function<void(const HostProgram&, std::vector<std::string>&, std::vector<std::string>&)> spoil;
    const char* warning;  // in the standard error; "$" stands for the configuration folder; "" for none
};

// The first row changes nothing and expects no warning. It guards the others: the configuration as
// it stands must not already cause one.
const ConfigurationWarning configurationWarnings[] = {
    {"ShippedConfigurationHasNone", [](const HostProgram&, auto&, auto&) {}, ""},
    {"UnknownWorkstation",
     [](const HostProgram&, auto& args, auto&) {
         args = {"--workstation", "99"};
     },
     "orva-host: warning: workstation 99 is not in '$/workstations.xml' (it has 0, 1, 2, 3, 12)"},
    {"UnknownWorkstationInTheVariable", [](const HostProgram&, auto&, auto& env) { env = {"CC_WORKSTATION=7"}; },
     "orva-host: warning: workstation 7 is not in '$/workstations.xml'"},
    {"MissingWorkstations",
     [](const HostProgram& host, auto&, auto&) { fs::remove(host.config() / "workstations.xml"); },
     "orva-host: warning: '$/workstations.xml' is missing: no workstation has a name"},
    {"WorkstationsLinkedToNowhere",
     [](const HostProgram& host, auto&, auto&) {
         // The file is removed first because a link can't be made over an existing name. The new
         // link itself exists but its target doesn't, and the host must call that missing too. The
         // relative target counts from the configuration folder.
         fs::remove(host.config() / "workstations.xml");
         fs::create_symlink("../nowhere/workstations.xml", host.config() / "workstations.xml");
     },
     "orva-host: warning: '$/workstations.xml' is missing"},
    {"MissingGallery", [](const HostProgram& host, auto&, auto&) { fs::remove(host.config() / "stc_mv_layout.xml"); },
     "orva-host: warning: '$/stc_mv_layout.xml' is missing: every multiviewer layout stays disabled"},
    {"GalleryWithoutItsElement",
     [](const HostProgram& host, auto&, auto&) { writeFile(host.config() / "stc_mv_layout.xml", "<stc_mv_layout/>"); },
     "orva-host: warning: '$/stc_mv_layout.xml' has no element with id=\"gallery\""},
};

class HostProgramWarns : public ::testing::TestWithParam<ConfigurationWarning> {};

TEST_P(HostProgramWarns, OfWhatTheComponentWouldDoWithout) {
    HostProgram host;
    std::vector<std::string> arguments, environment;
    GetParam().spoil(host, arguments, environment);
    host.start(arguments, environment);
    // Unlike a broken start, these runs must stay alive until they are told to quit, and then end
    // with 0.
    host.send("quit\n");
    EXPECT_EQ(host.finish(), 0) << host.errors();
    std::string warning = GetParam().warning;
    // Handled before the replacement below, because an empty text has no "$": find would give npos
    // and replace would throw.
    if (warning.empty()) {
        EXPECT_THAT(host.errors(), Not(HasSubstr("warning")));
        return;
    }
    // The folder is known only once the copy exists, so the table can't hold it. With a folder
    // /tmp/a/config, '$/workstations.xml' becomes '/tmp/a/config/workstations.xml'. Only the first
    // "$" is replaced, and no row has more than one.
    warning.replace(warning.find('$'), 1, host.config().string());
    EXPECT_THAT(host.errors(), HasSubstr(warning));
}

INSTANTIATE_TEST_SUITE_P(Configurations, HostProgramWarns, ::testing::ValuesIn(configurationWarnings), rowName);

// A component that fails is named with the step it failed in, and the host ends with
// the status of that failure; one that hangs ends at the second stop signal.
struct Misbehaviour {
    const char* name;
    const char* library;
    const char* behaviour;  // ORVA_MISBEHAVE
    // The commands that bring the component to the failing step. Empty where it fails while being
    // loaded or created, before a command could matter.
    const char* input;
    int stopSignal;    // sent twice once the component says it hangs; 0 for none
    const char* line;  // in the standard error; "$" stands for the library's path
    // 128 plus the signal number for a crash or a forced stop, for example 134 for SIGABRT. The
    // library that is refused without crashing ends with 2.
    int status;
};

// The behaviour and the input must fit together: "call" needs "parent crash" to reach the failing
// call, and "destroy" needs "quit" to reach the teardown. The two hanging rows differ only in the
// signal, which must appear by name in the message and in the status.
const Misbehaviour misbehaviours[] = {
    {"CrashingConstructor", ORVA_MISBEHAVING_COMPONENT, "constructor", "", 0,
     "'$' crashed with SIGSEGV (invalid memory access) in: load (its static constructors)", 128 + SIGSEGV},
    {"CrashingFactory", ORVA_MISBEHAVING_COMPONENT, "factory", "", 0,
     "'$' crashed with SIGSEGV (invalid memory access) in: factory", 128 + SIGSEGV},
    {"CrashingCall", ORVA_MISBEHAVING_COMPONENT, "call", "parent crash\n", 0,
     "'$' crashed with SIGSEGV (invalid memory access) in: parent \"crash\"", 128 + SIGSEGV},
    {"AbortingCall", ORVA_MISBEHAVING_COMPONENT, "abort", "parent abort\n", 0,
     "'$' crashed with SIGABRT (aborted) in: parent \"abort\"", 128 + SIGABRT},
    {"DividingByZero", ORVA_MISBEHAVING_COMPONENT, "divide", "parent divide\n", 0,
     "'$' crashed with SIGFPE (arithmetic error) in: parent \"divide\"", 128 + SIGFPE},
    {"CrashingDestructor", ORVA_MISBEHAVING_COMPONENT, "destroy", "quit\n", 0,
     "'$' crashed with SIGSEGV (invalid memory access) in: destroy", 128 + SIGSEGV},
    {"HangingFactoryTwoTerms", ORVA_MISBEHAVING_COMPONENT, "hang", "", SIGTERM,
     "SIGTERM again while stopping: ending at once (the component '$' is in: factory)", 128 + SIGTERM},
    {"HangingFactoryTwoInts", ORVA_MISBEHAVING_COMPONENT, "hang", "", SIGINT,
     "SIGINT again while stopping: ending at once (the component '$' is in: factory)", 128 + SIGINT},
    {"DataSymbol", ORVA_DATA_SYMBOL_LIBRARY, "", "", 0,
     "'$': its symbol 'load_orva_client_script' is a data object, not a function", 2},
};

class HostProgramNames : public ::testing::TestWithParam<Misbehaviour> {};

// Starts the host with the row's library, drives it to the failing step and, for a hanging one,
// sends the stop signal twice before comparing status and message.
TEST_P(HostProgramNames, AComponentThatFails) {
    const Misbehaviour& row = GetParam();
    HostProgram host;
    host.start({"--component", row.library}, {std::string("ORVA_MISBEHAVE=") + row.behaviour});
    host.send(row.input);
    if (row.stopSignal != 0) {
        // The signals must arrive while the factory hangs. Sent earlier, they could meet the host
        // before it has entered the component, and the step named would be another.
        ASSERT_TRUE(host.waitForErrors("misbehaving: hanging"));
        host.kill(row.stopSignal);
        // The pause gives a host that wrongly ends at the first signal the time to do so. It also
        // keeps the two apart, since a second signal of the same number is lost while the first is
        // still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(host.running()) << "the first signal waits for the hung call";
        host.kill(row.stopSignal);
    }
    EXPECT_EQ(host.finish(), row.status) << host.errors();
    std::string line = row.line;
    // The library's path comes from the build, so it is filled in here. Each line in the table
    // holds one "$", which this replacement relies on.
    line.replace(line.find('$'), 1, row.library);
    EXPECT_THAT(host.errors(), HasSubstr(line));
}

INSTANTIATE_TEST_SUITE_P(Components, HostProgramNames, ::testing::ValuesIn(misbehaviours), rowName);

}  // namespace
