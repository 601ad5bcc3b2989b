// The replay as an author meets it: a shipped trace, doctored one way at a time, replayed
// into the real component. Each doctoring must give its exit status and name its line.
#include "host/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

namespace {

using orva::host::ReplayOptions;
using orva::host::runReplay;

// Reads a shipped trace into lines without their newlines. A file that cannot be opened gives no
// lines, which the search for the line to doctor then reports.
std::vector<std::string> exampleLines(const std::string& example) {
    std::ifstream in(std::string(ORVA_SOURCE_ROOT) + "/examples/" + example + ".expected");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The number (from 1) of the first line holding `text`; 0 when none does.
std::size_t lineHolding(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find(text) != std::string::npos) {
            return k + 1;
        }
    }
    return 0;
}

// What one run gave. In these tests status 1 comes with a report of differences in out, and status
// 2 with an empty out and the reason in err.
struct Outcome {
    int status;
    std::string out, err;
};

// Writes the lines to a file named trace.txt and replays it into the built component. The file
// name matters: the tests look for "trace.txt:" and a line number in the error text.
Outcome replay(const std::vector<std::string>& lines) {
    host_test::ScratchFolder folder("replay");
    const std::string trace = (folder.path() / "trace.txt").string();
    {
        // The inner block closes the file, and so flushes it, before runReplay opens it.
        std::ofstream file(trace);
        for (const std::string& line : lines) {
            file << line << '\n';
        }
    }
    std::ostringstream out, err;
    const ReplayOptions options{trace, ORVA_COMPONENT_PATH, "panels", std::string(ORVA_SOURCE_ROOT) + "/config", 3};
    const int status = runReplay(options, out, err);
    return {status, out.str(), err.str()};
}

enum class Edit { Replace, Delete, Duplicate };

// One edit to a shipped trace and the report it must cause. at, from and to say what is edited;
// status, named, occurrence and says describe the result. Delete and Duplicate leave from and to
// empty.
struct DoctoredCase {
    const char* name;
    const char* example;
    const char* at;  // the first line holding this is doctored
    Edit edit;
    const char* from;  // Replace: this part of the line ...
    const char* to;    // ... becomes this
    int status;
    const char* named;       // the line the report names is the first holding this after the edit,
    std::size_t occurrence;  // its occurrence (1 the first), or with "" the doctored line itself
    const char* says;        // in the report
};

// In the reports "-" marks a line of the trace and "+" what the replay gave instead.
// CommandChanged edits the trace to 42, so "-" shows 42 and "+" the 41 the component still sends.
// ReplyChanged is reported further down than its edit: the component is fed "105 1", sends IR 105
// 1 1, and so departs from the trace at the IR 101 1 1 line.
const DoctoredCase doctoredCases[] = {
    {"CommandChanged", "startup", "comp>host GR 301 39 41", Edit::Replace, "39 41", "39 42", 1, "", 0,
     "-     40    0.000 comp>host GR 301 39 42 'ADD'\n+           0.000 comp>host GR 301 39 41 'ADD'\n"},
    {"CommandMissing", "startup", "comp>host IR 101 1 1", Edit::Delete, "", "", 1, "", 0,
     "+           0.000 comp>host IR 101 1 1\n"},
    {"OneExtra", "startup", "comp>host GR 301 13 20", Edit::Duplicate, "", "", 1, "comp>host GR 301 13 20", 2,
     "-     40    0.000 comp>host GR 301 13 20\n"},
    {"ReplyChanged", "startup", "SD 'StC TX State' ->", Edit::Replace, "\"101 1\"", "\"105 1\"", 1,
     "comp>host IR 101 1 1", 1, "+           0.000 comp>host IR 105 1 1\n"},
    {"ParentReplyChanged", "multiviewer_and_tx", "parent \"return=all\"", Edit::Replace, "myParam=hello", "myParam=bye",
     1, "", 0, "+           0.600 host>comp parent \"return=all\" -> \"myParam=hello\"\n"},
    {"TimerLeftOut", "lights_resend", "host>comp timer 4", Edit::Delete, "", "", 1, "", 0,
     "-     91    0.800 comp>host ET 4\n"},
    {"MalformedLine", "lights_resend", "host>comp revertive", Edit::Replace, "state=", "state=x", 2, "", 0,
     "a revertive is: revertive DEVICE INDEX state=N text=\"...\""},
    {"UnknownKind", "startup", "host>comp revertive", Edit::Replace, "revertive", "wobble", 2, "", 0,
     "unknown kind 'wobble'"},
};

class ReplayDoctored : public testing::TestWithParam<DoctoredCase> {};

TEST_P(ReplayDoctored, GivesItsStatusAndNamesItsLine) {
    const DoctoredCase& row = GetParam();
    std::vector<std::string> lines = exampleLines(row.example);
    const std::size_t at = lineHolding(lines, row.at);
    // Stops with a clear message when a shipped example no longer holds the text, instead of
    // indexing with at - 1 when at is 0.
    ASSERT_NE(at, 0u) << row.example << " holds no line with " << row.at;
    std::string& line = lines[at - 1];
    switch (row.edit) {
    case Edit::Replace: {
        const std::size_t from = line.find(row.from);
        ASSERT_NE(from, std::string::npos) << line;
        line.replace(from, std::string(row.from).size(), row.to);
        break;
    }
    case Edit::Delete:
        // at counts from 1, hence at - 1. After the erase, number at belongs to the line that
        // followed, and that is where the report places the missing one.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at - 1));
        break;
    case Edit::Duplicate:
        // Offset at, not at - 1, puts the copy directly after the original. The standard lets
        // insert take an element of the same vector as its value.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        break;
    }
    std::size_t named = at;
    // Counts matches in the edited lines. For OneExtra the original is at number at and its copy
    // at at + 1, so the second occurrence is at + 1: the original matches and the copy is the
    // surplus.
    if (row.occurrence > 0) {
        named = 0;
        for (std::size_t k = 0, seen = 0; k < lines.size() && named == 0; ++k) {
            if (lines[k].find(row.named) != std::string::npos && ++seen == row.occurrence) {
                named = k + 1;
            }
        }
    }
    const Outcome outcome = replay(lines);
    EXPECT_EQ(outcome.status, row.status) << outcome.out << outcome.err;
    // A trace that cannot be parsed is rejected with file, line and reason before anything goes to
    // out; otherwise the report in out heads the difference with its line number.
    if (row.status == 2) {
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("trace.txt:" + std::to_string(named) + ": " + row.says), std::string::npos)
            << outcome.err;
    } else {
        EXPECT_NE(outcome.out.find("@@ line " + std::to_string(named) + " @@"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find(row.says), std::string::npos) << outcome.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, ReplayDoctored, testing::ValuesIn(doctoredCases), rowName);

TEST(Replay, AnUnreadableFileIsStatusTwo) {
    std::ostringstream out, err;
    const ReplayOptions options{"/nonexistent/trace.txt", ORVA_COMPONENT_PATH, "panels", "config", std::nullopt};
    EXPECT_EQ(runReplay(options, out, err), 2);
    // No line was read, so the message carries the path alone, without a line number.
    EXPECT_EQ(err.str(), "orva-host: cannot read the trace '/nonexistent/trace.txt'\n");
}

// A component that keeps a query's reply differs from any trace, whatever it sends.
TEST(Replay, AFaultOfTheComponentIsADifference) {
    // Sends its query from the constructor and drops the pointer notify returns, so the reply is
    // still outstanding when the factory ends.
    struct Keeper final : orva_client_callback {
        Keeper(orva_client_callback* host, const char*) {
            host->notify(reinterpret_cast<intptr_t>("SD 'a'"), orva_command);
        }
        intptr_t notify(intptr_t, int32_t) override { return 0; }
    };
    // This one line is exactly what Keeper sends, so the difference found below can come only from
    // the reply it kept.
    const auto read = orva::host::readTrace("   0.000 comp>host SD 'a' -> \"1 2\"\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<orva::host::TraceLine>>(read));
    const auto result =
        orva::host::replayTrace(std::get<std::vector<orva::host::TraceLine>>(read),
                                [](orva::testing::ComponentSession& s) { return s.startClass<Keeper>(); });
    // The component was built, so the replay counts as started even though the fault makes it
    // differ.
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.identical);
    EXPECT_EQ(result.report, "fault: the reply to \"SD 'a'\" was not handed back by the end of the factory\n");
}

// A component that disables its button when its panel is refused: the replay answers
// each panel command as the trace says it was answered.
struct ShowOrDisable final : orva_client_callback {
    // The answer to PS decides what is sent next: 0 means refused and leads to the CD command,
    // anything else ends the constructor in silence.
    ShowOrDisable(orva_client_callback* host, const char*) {
        if (host->notify(reinterpret_cast<intptr_t>("PS '1' 'a.orva_ui'"), orva_command) == 0) {
            host->notify(reinterpret_cast<intptr_t>("CD '1' 'Go'"), orva_command);
        }
    }
    intptr_t notify(intptr_t, int32_t) override { return 0; }
};

struct PanelAnswerCase {
    const char* name;
    std::string trace;
    bool identical;
};

// A refusal is a host line naming the command after "in:". In the last row that command is for
// 'b.orva_ui', so the component's 'a.orva_ui' is not refused, it sends no CD, and the trace's CD
// line is left without a match.
const PanelAnswerCase panelAnswerCases[] = {
    {"Shown", "   0.000 comp>host PS '1' 'a.orva_ui'\n", true},
    {"Refused",
     "   0.000 comp>host PS '1' 'a.orva_ui'\n"
     "   0.000 host: no panel file 'a.orva_ui' in: PS '1' 'a.orva_ui'\n"
     "   0.000 comp>host CD '1' 'Go'\n",
     true},
    {"RefusalOfAnotherCommand",
     "   0.000 comp>host PS '1' 'a.orva_ui'\n"
     "   0.000 host: no panel file 'b.orva_ui' in: PS '1' 'b.orva_ui'\n"
     "   0.000 comp>host CD '1' 'Go'\n",
     false},
};

class ReplayPanelAnswers : public testing::TestWithParam<PanelAnswerCase> {};

TEST_P(ReplayPanelAnswers, AreTheTraces) {
    const auto read = orva::host::readTrace(GetParam().trace);
    // A trace that failed to parse would make the std::get below throw, so this check stops the
    // test first.
    ASSERT_TRUE(std::holds_alternative<std::vector<orva::host::TraceLine>>(read));
    const auto result =
        orva::host::replayTrace(std::get<std::vector<orva::host::TraceLine>>(read),
                                [](orva::testing::ComponentSession& s) { return s.startClass<ShowOrDisable>(); });
    EXPECT_EQ(result.identical, GetParam().identical) << result.report;
}

INSTANTIATE_TEST_SUITE_P(Traces, ReplayPanelAnswers, testing::ValuesIn(panelAnswerCases), rowName);

}  // namespace
