#include "host/aside_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using namespace orva::host;

// An input line that marks in the shared stream where it was hidden; it counts as shown
// again after every hide, as the console's is once it is idle.
class MarkedInputLine final : public TextTrace::InputLine {
public:
    explicit MarkedInputLine(std::ostream& out) : out_(out) {}
    void hide() override { out_ << "[hidden]"; }

private:
    std::ostream& out_;
};

struct AsideCase {
    const char* name;
    std::vector<std::string> writes;  // each written to the stream in one call
    const char* whileOpen;            // what the shared stream holds before destruction
    const char* atEnd;                // and after it
};

const AsideCase asideCases[] = {
    {"ALineAtOnce",
     {"orva-host: web: refused\n"},
     "[hidden]orva-host: web: refused\n",
     "[hidden]orva-host: web: refused\n"},
    {"HalfALineWaitsForItsEnd",
     {"orva-host: ", "web: ", "refused\n", "half"},
     "[hidden]orva-host: web: refused\n",
     "[hidden]orva-host: web: refused\n[hidden]half\n"},
    {"TwoLinesInOneWriteAreTwoLines", {"one\ntwo\n"}, "[hidden]one\n[hidden]two\n", "[hidden]one\n[hidden]two\n"},
    {"AnEmptyLineIsALine", {"\n"}, "[hidden]\n", "[hidden]\n"},
    {"NothingWrittenPrintsNothing", {}, "", ""},
};

class AsideStreamTest : public ::testing::TestWithParam<AsideCase> {};

TEST_P(AsideStreamTest, PutsOutEachCompleteLineAboveTheInputLine) {
    std::ostringstream shared;
    MarkedInputLine input(shared);
    TextTrace trace(shared, false);
    trace.setInputLine(&input);
    {
        AsideStream aside(trace, shared);
        for (const std::string& text : GetParam().writes) {
            aside << text;
        }
        aside.flush();  // a flush puts out no unfinished line
        EXPECT_EQ(shared.str(), GetParam().whileOpen);
    }
    EXPECT_EQ(shared.str(), GetParam().atEnd);
}

INSTANTIATE_TEST_SUITE_P(Writes, AsideStreamTest, ::testing::ValuesIn(asideCases), rowName);

// The trace's own lines that wait for a flush are written before the aside line, so
// that one reader of both streams sees them in their order.
TEST(AsideStream, TheTracesHeldLinesGoFirst) {
    std::ostringstream shared;
    TextTrace trace(shared, false, TextTrace::Flushing::WhenAsked);
    AsideStream aside(trace, shared);
    trace.observe({800, TimerSent{4}});
    aside << "orva-host: web: refused\n";
    EXPECT_EQ(shared.str(), "   0.800 host>comp timer 4\norva-host: web: refused\n");
}

// A line without an end holds at most lineAtMost bytes: the rest follows in parts.
TEST(AsideStream, AnEndlessLineIsPutOutInBoundedParts) {
    std::ostringstream to;
    std::ostringstream traced;
    TextTrace trace(traced, false);
    AsideStream aside(trace, to);
    aside << std::string(AsideStream::lineAtMost + 10, 'x');
    EXPECT_EQ(to.str(), std::string(AsideStream::lineAtMost, 'x') + "\n");
    aside << "\n";
    EXPECT_EQ(to.str(), std::string(AsideStream::lineAtMost, 'x') + "\n" + std::string(10, 'x') + "\n");
    EXPECT_EQ(traced.str(), "") << "the trace's own stream gets none of it";
}

}  // namespace
