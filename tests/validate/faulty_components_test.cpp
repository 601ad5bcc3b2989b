// orva-validate run as a program on the faulty components and on the real one, its
// verdicts read from its JUnit report.
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/support/row_name.h"

namespace {

struct ValidatorRun {
    int status = -1;
    std::string output;
    // Check name to failure message; passed checks have an empty one.
    std::map<std::string, std::string> checks;

    std::vector<std::string> failed() const {
        std::vector<std::string> names;
        for (const auto& [name, message] : checks) {
            if (!message.empty()) {
                names.push_back(name);
            }
        }
        return names;
    }
};

// A hanging check costs this much. Not shorter: under the sanitizers on a loaded
// machine, LeakSanitizer's symbolized report alone can take seconds.
constexpr const char* timeLimit = "10000";

ValidatorRun validate(const std::string& library, const std::string& report, const std::string& extra = "") {
    const std::string junit = std::string(ORVA_WORK_FOLDER) + "/" + report + ".xml";
    std::remove(junit.c_str());
    const std::string command = std::string(ORVA_VALIDATE) + " --level 10 --time-limit " + timeLimit + " --junit '" +
                                junit + "' " + extra + " '" + library + "' 2>&1";
    ValidatorRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pugi::xml_document document;
    if (!document.load_file(junit.c_str())) {
        ADD_FAILURE() << "no JUnit report from: " << command << "\n" << run.output;
        return run;
    }
    for (const pugi::xpath_node& node : document.select_nodes("//testcase")) {
        const pugi::xml_node testcase = node.node();
        run.checks[testcase.attribute("name").value()] = testcase.child("failure").attribute("message").value();
    }
    return run;
}

std::string faultyLibrary(const std::string& fault) {
    return std::string(ORVA_FAULTY_FOLDER) + "/liborva_faulty_" + fault + ".so";
}

struct FaultRow {
    const char* name;  // the fault, as the library is named
    const char* check;
    const char* says;  // in the failure message
};

const FaultRow faultRows[] = {
    {"keeps_reply", "query-replies", "was not handed back before"},
    {"hands_back_twice", "query-replies", "was handed back twice"},
    {"reads_after_hand_back", "query-replies", "carries text read from a reply after its hand-back"},
    {"crashes_on_null_record", "odd-records", "during button with null control id"},
    {"sends_after_delete", "lifetime", "after delete returned"},
    {"leaks_per_event", "leaks", "construct/destroy cycle"},
    {"second_export", "library", "orva_second_symbol"},
    {"hangs_on_message", "message-types", "no answer within the time limit during type 6"},
    {"crashes_on_third_timer", "random-sessions", "crashed with"},
};

class FaultyComponentTest : public testing::TestWithParam<FaultRow> {};

TEST_P(FaultyComponentTest, FailsExactlyItsOwnCheck) {
    const FaultRow& row = GetParam();
    ValidatorRun run = validate(faultyLibrary(row.name), row.name);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(run.failed(), testing::ElementsAre(row.check)) << run.output;
    EXPECT_THAT(run.checks[row.check], testing::HasSubstr(row.says)) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, FaultyComponentTest, testing::ValuesIn(faultRows), rowName);

struct SoundRow {
    const char* name;
    std::string library;
};

class SoundComponentTest : public testing::TestWithParam<SoundRow> {};

TEST_P(SoundComponentTest, PassesEveryCheckAtLevelTen) {
    ValidatorRun run = validate(GetParam().library, GetParam().name);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.failed(), testing::IsEmpty()) << run.output;
    EXPECT_EQ(run.checks.size(), 9u) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("9 passed, 0 failed"));
}

INSTANTIATE_TEST_SUITE_P(Table, SoundComponentTest,
                         testing::Values(SoundRow{"StudioPanel", ORVA_PANEL_LIBRARY},
                                         SoundRow{"FaultlessSmallComponent", faultyLibrary("none")}),
                         rowName);

// A random-session failure names its seed and the shortest failing event list; the
// seed replays it.
TEST(RandomSessionFailure, NamesSeedAndMinimalEventsAndReplays) {
    ValidatorRun run = validate(faultyLibrary("crashes_on_third_timer"), "third_timer", "--seed 40");
    const std::string& message = run.checks["random-sessions"];
    EXPECT_THAT(message, testing::StartsWith("seed 40: crashed with"));
    // The crash needs three expiries and nothing else.
    const std::regex minimal("the 3 of 400 events that still fail:\\s+timer 1\\s+timer 1\\s+timer 1$");
    EXPECT_TRUE(std::regex_search(message, minimal)) << message;
    ValidatorRun replay = validate(faultyLibrary("crashes_on_third_timer"), "third_timer_replay", "--seed 40");
    // The same seed and events; a sanitizer's report of the crash names other addresses.
    const auto events = [](const std::string& text) { return text.substr(text.find("; replay with")); };
    EXPECT_EQ(events(replay.checks["random-sessions"]), events(message));
}

TEST(ValidatorCommand, UnreadableLibraryFailsTheRun) {
    ValidatorRun run = validate(std::string(ORVA_WORK_FOLDER) + "/no-such-library.so", "missing");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.checks["library"], testing::HasSubstr("cannot open"));
}

}  // namespace
