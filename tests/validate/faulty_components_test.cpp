// orva-validate run as a program on the faulty components and on the real one, its
// verdicts read from its JUnit report.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/support/row_name.h"

namespace {

// Runs orva-validate as a child process and holds its exit status, console output and JUnit
// verdicts against what each test expects. runValidator() runs the command line and collects
// status and output; validate() builds on it, adding a level, a time limit and a report path, then
// parses the report into the two maps. Two table suites feed validate() with component libraries,
// one expecting a single named failure and the other a full pass. The remaining tests exercise
// command-line options, calling runValidator() directly where the console text alone is enough.
// Library and work folder paths come from build macros.
struct ValidatorRun {
    // Stays -1 unless the command ended by a normal exit, so it equals none of the statuses 0, 1
    // and 2 that the tests expect.
    int status = -1;
    std::string output;
    // Check name to its outcome and, for a failure, every failure text.
    std::map<std::string, std::string> outcomes;
    // Holds an empty string for a check that did not fail. Looking up a check missing from the
    // report with operator[] also gives an empty string, so a test then fails on its text match
    // instead of throwing.
    std::map<std::string, std::string> checks;

    // Names come out in the map's alphabetical order, not in the order the checks ran, so an
    // ElementsAre() on the result must list them alphabetically.
    std::vector<std::string> with(const std::string& outcome) const {
        std::vector<std::string> names;
        for (const auto& [name, kind] : outcomes) {
            if (kind == outcome) {
                names.push_back(name);
            }
        }
        return names;
    }
    std::vector<std::string> failed() const { return with("failed"); }
};

// A hanging check costs this much. Not shorter: under the sanitizers on a loaded
// machine, LeakSanitizer's symbolized report alone can take seconds.
constexpr const char* timeLimit = "10000";

// orva-validate's exit status and output, without reading a report.
ValidatorRun runValidator(const std::string& arguments) {
    // The line goes through the shell, so callers put single quotes around paths inside arguments.
    // Standard error is merged into standard output because the tests look for usage errors and
    // check results in the same string.
    const std::string command = std::string(ORVA_VALIDATE) + " " + arguments + " 2>&1";
    ValidatorRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    // Reads to end of file before pclose() waits for the child; a child with more output than the
    // pipe holds would otherwise block on its write.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The report name becomes a file in the work folder, so tests that may run at the same time need
// different names. The text in extra comes after the fixed options and before the library, and may
// hold several options.
ValidatorRun validate(const std::string& library, const std::string& report, const std::string& extra = "") {
    const std::string junit = std::string(ORVA_WORK_FOLDER) + "/" + report + ".xml";
    // Without this, a run that wrote no report would be judged by the one an earlier run left
    // behind.
    std::remove(junit.c_str());
    ValidatorRun run = runValidator("--level 10 --time-limit " + std::string(timeLimit) + " --junit '" + junit + "' " +
                                    extra + " '" + library + "'");
    pugi::xml_document document;
    // ADD_FAILURE() records the failure without leaving the function, which has a value to return.
    // The caller goes on with the real status and output but with empty maps.
    if (!document.load_file(junit.c_str())) {
        ADD_FAILURE() << "no JUnit report for " << library << ":\n" << run.output;
        return run;
    }
    for (const pugi::xpath_node& node : document.select_nodes("//testcase")) {
        const pugi::xml_node testcase = node.node();
        const std::string name = testcase.attribute("name").value();
        // A failure element decides first, then a skipped one; a testcase with neither counts as
        // passed. The maps are keyed by name, so a later testcase of the same name replaces an
        // earlier one.
        run.outcomes[name] = testcase.child("failure") ? "failed" : testcase.child("skipped") ? "skipped" : "passed";
        run.checks[name] = testcase.child("failure").text().get();
    }
    return run;
}

// The fault must be spelt as in the library's file name: "none" gives liborva_faulty_none.so in
// the folder of faulty builds.
std::string faultyLibrary(const std::string& fault) {
    return std::string(ORVA_FAULTY_FOLDER) + "/liborva_faulty_" + fault + ".so";
}

#ifdef ORVA_VALIDATE_SANITIZED
// A constant rather than an #ifdef inside the test, so the code choosing the expected check
// compiles in both kinds of build.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct FaultRow {
    const char* name;  // the fault, as the library is named
    const char* check;
    // Matched as a substring, so a row can leave out parts that vary, such as the measured seconds
    // before "s, over the 1 s budget".
    const char* says;  // in the failure text
    // Where the sanitizers see the fault before the validator's own probes, in a
    // sanitized build: the check and what it says (null: as in the plain build).
    const char* sanitizedCheck = nullptr;
    const char* sanitizedSays = nullptr;
};

// Several texts carry sizes taken from the component's source and must change with it. The
// unterminated command "CE '1' 'Btn'" has 12 characters and is copied without its NUL, hence
// "12-byte heap block"; the overrun parent reply writes the 5 bytes of "pong" and its NUL into 4,
// hence "1 byte past its 4-byte allocation".
const FaultRow faultRows[] = {
    {"keeps_reply", "query-replies", "was not handed back before"},
    {"hands_back_twice", "query-replies", "was handed back twice"},
    {"reads_after_hand_back", "query-replies", "carries text read from a reply after its hand-back"},
    {"cuts_reply_in_place", "query-replies", "was changed from \"101 1\" to \"101|1\""},
    {"crashes_on_null_record", "odd-records", "in notify(null control id)"},
    {"sends_after_delete", "lifetime", "reached the host of instance 1 after delete returned"},
    {"leaks_per_event", "leaks", "construct/destroy cycle"},
    {"leaks_malloc_per_event", "leaks", "construct/destroy cycle"},
    {"leaks_per_valued_button", "leaks", "construct/destroy cycle"},
    {"second_export", "library", "orva_second_symbol"},
    {"hangs_on_message", "message-types", "time limit in notify(type 6 with data 0x0)"},
    {"crashes_on_third_timer", "leaks", "in notify(timer 1)"},
    {"exits_on_first_timer", "message-types", "ended early with exit status 0 in notify(type 4 with data 0x0)"},
    {"blocks_on_first_revertive", "message-types", "s, over the 1 s budget"},
    {"throws_on_parent", "message-types", "an exception left the component in notify(type 3 with data 0x0): no parent"},
    {"sends_unparseable", "calls", "RR takes 3 or more fields (RR device first last ['ADD']), got 2 in: \"RR 101 1\""},
    {"sends_null_command", "calls", "a command arrived as a null pointer"},
    {"sends_unterminated", "calls", "has no NUL inside its 12-byte heap block", "construction", "heap-buffer-overflow"},
    {"calls_from_thread", "calls", "called from another thread than the one that called the component"},
    {"keeps_static_host", "lifetime", "reached the host of instance 2 during a call into instance 1"},
    {"as_from_first_only", "lifetime",
     "nothing was sent while instance 2 was destroyed; the last command must be \"AS\""},
    {"crashes_with_null_host", "lifetime", "during the null-host instance: button"},
    {"calls_at_unload", "lifetime", "command \"AS\" while the library was unloaded (from a static destructor)"},
    {"overruns_parent_reply", "parent-replies", "was written 1 byte past its 4-byte allocation", "message-types",
     "heap-buffer-overflow"},
    {"parent_reply_without_nul", "parent-replies", "has no NUL inside its 4-byte allocation", "message-types",
     "heap-buffer-overflow"},
    {"reads_past_revertive_text", "memory", "crashed with SEGV (Segmentation fault) in notify(revertive 101 1",
     "message-types", "heap-buffer-overflow"},
    {"writes_before_revertive", "memory", "the revertive record was written 1 byte before its start by revertive 101 1",
     "message-types", "heap-buffer-overflow"},
    {"overruns_own_block", "memory",
     "a heap block of 8 bytes was written 1 byte past its end (found when it was freed) "
     "during button '1' 'Btn'",
     "message-types", "heap-buffer-overflow"},
    {"keeps_record_pointer", "memory", "carries text read from a record after its call returned", "calls",
     "heap-use-after-free"},
};

class FaultyComponentTest : public testing::TestWithParam<FaultRow> {};

// Exactly the fault's own check fails; the others pass, or are skipped as repeats of
// that one failure.
TEST_P(FaultyComponentTest, FailsExactlyItsOwnCheck) {
    const FaultRow& row = GetParam();
    // For overruns_own_block this picks "memory" in a plain build and "message-types" in a
    // sanitized one. A row without sanitizer values, such as keeps_reply, expects the same check
    // and text in both.
    const char* check = sanitized && row.sanitizedCheck != nullptr ? row.sanitizedCheck : row.check;
    const char* says = sanitized && row.sanitizedSays != nullptr ? row.sanitizedSays : row.says;
    ValidatorRun run = validate(faultyLibrary(row.name), row.name);
    // Status 1 means that a check failed. It differs from 2, which the usage tests expect when the
    // arguments or the library are unusable, so a library that did not load cannot pass for a
    // detected fault.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(run.failed(), testing::ElementsAre(check)) << run.output;
    EXPECT_THAT(run.checks[check], testing::HasSubstr(says)) << run.output;
    // A skipped check is accepted only if the output ties it to the expected failure; a skip for
    // another reason would hide a check that never ran.
    for (const std::string& skipped : run.with("skipped")) {
        EXPECT_THAT(run.output, testing::HasSubstr("SKIP " + skipped + ": repeats the failure of " + check))
            << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FaultyComponentTest, testing::ValuesIn(faultRows), rowName);

struct SoundRow {
    const char* name;
    // Owns its text because faultyLibrary() returns a temporary string; a const char* into it
    // would dangle once the table is built.
    std::string library;
    std::vector<std::string> warned;  // checks that had nothing to check
};

class SoundComponentTest : public testing::TestWithParam<SoundRow> {};

TEST_P(SoundComponentTest, PassesEveryCheckAtLevelTen) {
    ValidatorRun run = validate(GetParam().library, GetParam().name);
    // Warnings leave the exit status at 0, as the OnlyTeardown row shows with its two warned
    // checks.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.failed(), testing::IsEmpty()) << run.output;
    EXPECT_THAT(run.with("skipped"), testing::IsEmpty()) << run.output;
    const std::vector<std::string>& warned = GetParam().warned;
    for (const std::string& check : warned) {
        EXPECT_THAT(run.output, testing::HasSubstr("WARN " + check)) << run.output;
    }
    // The exact warning count catches a warning the row does not list, which the loop above would
    // miss. For OnlyTeardown the text is " passed, 2 warned, 0 skipped, 0 failed".
    EXPECT_THAT(run.output,
                testing::HasSubstr(" passed, " + std::to_string(warned.size()) + " warned, 0 skipped, 0 failed"))
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundComponentTest,
    testing::Values(SoundRow{"StudioPanel", ORVA_PANEL_LIBRARY, {}},
                    SoundRow{"FaultlessSmallComponent", faultyLibrary("none"), {}},
                    SoundRow{"MallocReplies", faultyLibrary("malloc_replies"), {}},
                    SoundRow{"CommandsInCallbacks", faultyLibrary("commands_in_callbacks"), {}},
                    SoundRow{"SlowFactory", faultyLibrary("slow_factory"), {}},
                    SoundRow{"EveryCommand", faultyLibrary("every_command"), {}},
                    SoundRow{"OnlyTeardown", faultyLibrary("only_teardown"), {"query-replies", "parent-replies"}}),
    rowName);

// A random-session failure names its seed and the shortest failing event list; the
// seed replays it.
TEST(RandomSessionFailure, NamesSeedAndMinimalEventsAndReplays) {
    // Both runs share this fixed seed and single check, so the second can be compared with the
    // first.
    const std::string only = "--seed 40 --check random-sessions";
    ValidatorRun run = validate(faultyLibrary("crashes_on_third_timer"), "third_timer", only);
    const std::string& message = run.checks["random-sessions"];
    EXPECT_THAT(message, testing::StartsWith("seed 40: crashed with"));
    // The crash needs three expiries and nothing else.
    const std::regex minimal("the 3 of 400 events that still fail:\\s+timer 1\\s+timer 1\\s+timer 1$");
    // The pattern ends in $, so the message must stop after the third "timer 1"; a longer list
    // left by incomplete shrinking would not match.
    EXPECT_TRUE(std::regex_search(message, minimal)) << message;
    ValidatorRun replay = validate(faultyLibrary("crashes_on_third_timer"), "third_timer_replay", only);
    // The same seed and events; a sanitizer's report of the crash names other addresses.
    const auto events = [](const std::string& text) { return text.substr(text.find("; replay with")); };
    EXPECT_EQ(events(replay.checks["random-sessions"]), events(message));
}

struct UsageRow {
    const char* name;
    std::string arguments;
    int status;
    const char* says;  // in the output
};

// The rows naming x.so need no such file, since their expected errors concern the arguments.
// NotALibrary passes the validator's own program: a file that exists but cannot be loaded as a
// component.
const UsageRow usageRows[] = {
    {"UnknownOption", "x.so --chek", 2, "orva-validate: unknown option '--chek'; did you mean '--check'?"},
    {"UnknownCheck", "--check leak x.so", 2, "orva-validate: no check 'leak'; did you mean 'leaks'?"},
    {"UnknownSkipped", "--skip lifetim x.so", 2, "orva-validate: no check 'lifetim'; did you mean 'lifetime'?"},
    {"LevelOutOfRange", "--level 11 x.so", 2, "orva-validate: --level: '11' is not a whole number from 1 to 10"},
    {"NoLibrary", "--level 3", 2, "orva-validate: no component library given"},
    {"MissingLibrary", "'" + std::string(ORVA_WORK_FOLDER) + "/no-such-library.so'", 2,
     "orva-validate: cannot load the component library: cannot open"},
    {"NotALibrary", "'" + std::string(ORVA_VALIDATE) + "'", 2, "orva-validate: cannot load the component library: "},
    {"Version", "--version", 0, "orva-validate "},
};

class ValidatorUsageTest : public testing::TestWithParam<UsageRow> {};

TEST_P(ValidatorUsageTest, ExitsWithItsStatusAndSaysWhy) {
    const ValidatorRun run = runValidator(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(Table, ValidatorUsageTest, testing::ValuesIn(usageRows), rowName);

// An unloadable library is one error, not a failure of every check.
TEST(ValidatorCommand, UnloadableLibraryIsOneError) {
    const ValidatorRun run = runValidator("'" + std::string(ORVA_WORK_FOLDER) + "/no-such-library.so'");
    EXPECT_THAT(run.output, testing::Not(testing::HasSubstr("FAIL")));
    // Counting newlines over both merged streams shows that the error is the whole output, with no
    // summary or second message after it.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

// --check runs the named checks at any level, --skip reports its own as skipped, and
// the summary counts them.
TEST(ValidatorCommand, CheckAndSkipChooseTheChecks) {
    // calls is both chosen and skipped, which shows that --skip wins over --check. validate() also
    // passes --level 10, yet the report must hold these two checks alone.
    ValidatorRun run = validate(faultyLibrary("none"), "chosen", "--check random-sessions --check calls --skip calls");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.outcomes,
                testing::ElementsAre(testing::Pair("calls", "skipped"), testing::Pair("random-sessions", "passed")));
    EXPECT_THAT(run.output, testing::HasSubstr("SKIP calls: skipped by --skip"));
    EXPECT_THAT(run.output, testing::HasSubstr("1 passed, 0 warned, 1 skipped, 0 failed"));
}

// --repeat runs each chosen check again with other seeds, --jobs runs them at once; the
// results come in the same order either way.
TEST(ValidatorCommand, RepeatAndJobsKeepTheOrder) {
    const std::string checks = "--check calls --check lifetime --repeat 2";
    const ValidatorRun alone = runValidator(checks + " '" + faultyLibrary("none") + "'");
    const ValidatorRun together = runValidator(checks + " --jobs 4 '" + faultyLibrary("none") + "'");
    const std::regex timing(" \\([0-9]+ ms\\)");
    // Timings such as " (12 ms)" differ from run to run and are cut out; the rest must match
    // character for character. Two checks in two rounds make four results, hence "[4/4]" on the
    // last.
    EXPECT_EQ(std::regex_replace(together.output, timing, ""), std::regex_replace(alone.output, timing, ""));
    EXPECT_THAT(alone.output, testing::HasSubstr("[4/4] PASS lifetime (round 2)"));
}

// --in-process runs the checks in the validator itself, with the same verdicts.
TEST(ValidatorCommand, InProcessGivesTheSameVerdicts) {
    ValidatorRun run = validate(faultyLibrary("keeps_reply"), "in_process",
                                "--in-process --check query-replies --check lifetime --check memory");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(run.failed(), testing::ElementsAre("query-replies")) << run.output;
    EXPECT_THAT(run.with("passed"), testing::ElementsAre("lifetime", "memory")) << run.output;
}

// The check lines of a run, without their timings.
std::vector<std::string> checkLines(const std::string& output) {
    // From "[4/4] PASS lifetime (round 2)" this takes "lifetime" as group 2. The verdict must be
    // present but is dropped, so callers compare order alone.
    static const std::regex line(R"(\] (PASS|FAIL|WARN|SKIP) ([a-z-]+))");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        lines.push_back((*it)[2]);
    }
    return lines;
}

// --randomise shuffles the checks by the seed: the same seed, the same order.
TEST(ValidatorCommand, RandomiseOrdersByTheSeed) {
    const std::string arguments = "--level 5 '" + faultyLibrary("none") + "'";
    const std::vector<std::string> plain = checkLines(runValidator(arguments).output);
    const std::vector<std::string> shuffled = checkLines(runValidator("--randomise --seed 3 " + arguments).output);
    EXPECT_EQ(checkLines(runValidator("--randomise --seed 3 " + arguments).output), shuffled);
    // Holds only while seed 3 gives an order other than the plain one; a change to the checks at
    // level 5 or to the shuffle may call for another seed. The next expectation shows that no
    // check was lost or doubled.
    EXPECT_NE(shuffled, plain);
    EXPECT_THAT(shuffled, testing::UnorderedElementsAreArray(plain));
}

// --output-dir keeps what every child wrote, one file per check.
TEST(ValidatorCommand, OutputDirHoldsEveryChecksChildren) {
    const std::string folder = std::string(ORVA_WORK_FOLDER) + "/children";
    // Logs from an earlier run would otherwise satisfy the test even if this run wrote none.
    std::filesystem::remove_all(folder);
    const ValidatorRun run =
        runValidator("--check leaks --check calls --output-dir '" + folder + "' '" + faultyLibrary("none") + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* check : {"leaks", "calls"}) {
        std::ifstream log(folder + "/" + check + ".log");
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration. A missing log gives an empty text, which then fails the match with
        // the check's name.
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_THAT(text, testing::HasSubstr("--- child: last step")) << check;
    }
}

// --list --verbose names each check's promise and the header line it is on.
TEST(ValidatorCommand, ListVerboseGivesPromiseAndHeaderLine) {
    const ValidatorRun run = runValidator("--list --verbose");
    EXPECT_EQ(run.status, 0);
    // The line number may be any positive one, so edits to the header do not break the test, but
    // the promise's wording must stay as quoted here.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("calls +every command parsed[^\\n]*\\n   promise: \"The text "
                                                         "follows the host's command grammar\"\\n   "
                                                         "interface/orva_interface.h:[1-9][0-9]*\\n")))
        << run.output;
}

}  // namespace
