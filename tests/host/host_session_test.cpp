// The session with a component that breaks the rules: each breach is a host diagnostic
// naming the text at fault, and the host goes on.
#include "host/host_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/host/scratch_folder.h"
#include "tests/host/session_test_helpers.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using namespace orva::host;

std::string sourceDir() { return ORVA_SOURCE_ROOT; }

// The session options start from the checked-in studio and swap in the rude component. The tests
// read back the text trace it leaves behind.
class HostSessionTest : public ::testing::Test {
protected:
    // The rude component, given `panelFolder` as its path.
    static SessionOptions options(const std::string& panelFolder) {
        SessionOptions options = session_test::checkedInStudio();
        options.componentPath = ORVA_RUDE_COMPONENT;
        options.panelFolder = panelFolder;
        return options;
    }

    // Splits what has been traced so far, so a test that needs the lines of the component's
    // destruction must let its session go first.
    std::vector<std::string> lines() const { return session_test::lines(out.str()); }

    // Declared before trace, which is built on it: members are made in this order and destroyed in
    // reverse.
    std::ostringstream out;
    TextTrace trace{out, false};
};

TEST_F(HostSessionTest, ReportsEveryBreachAndGoesOn) {
    {
        HostSession session(options(sourceDir() + "/panels"), {&trace});
        // A Failure is false when it holds nothing, so these assertions say that each call
        // succeeds although the component misbehaves: breaches show up in the trace, not as a
        // failed start or parent message.
        ASSERT_FALSE(session.start());
        ASSERT_FALSE(session.parent("twice"));
        ASSERT_FALSE(session.parent("foreign"));
        ASSERT_FALSE(session.parent("huge"));
        ASSERT_FALSE(session.parent("garbage"));
        ASSERT_FALSE(session.parent("throw"));
        // Repeats the first message on purpose: it shows that the session still works after the
        // throw, and it brings the count checked below to two.
        ASSERT_FALSE(session.parent("twice")) << "the host goes on after an exception";
    }  // destroys the component
    const auto all = lines();
    // The debug output in the order it was written: before the first command.
    ASSERT_GE(all.size(), 3u);
    // The first three lines are checked by position because their order matters; the later ones
    // may stand anywhere in the trace.
    EXPECT_EQ(all[0], "   0.000 debug rude: starting");
    EXPECT_EQ(all[1], "   0.000 debug rude: no line feed");
    EXPECT_EQ(all[2], "   0.000 comp>host XX 1 2");
    EXPECT_THAT(all, Contains("   0.000 host: unknown command 'XX' in: XX 1 2"));
    EXPECT_THAT(all, Contains("   0.000 host: panel '7' was never prepared in: CE '7' 'Nowhere'"));
    EXPECT_THAT(all, Contains("   0.000 comp>host SD 'StC TX State' -> \"101 1\""));
    EXPECT_THAT(all, Contains("   0.000 host: the reply to SD 'StC TX State' was not handed back"));
    EXPECT_THAT(all, Contains(HasSubstr("a pointer the host never handed out")));
    EXPECT_THAT(all, Contains("   0.000 host: a null pointer was handed back as a reply"));
    EXPECT_THAT(all, Contains(HasSubstr("comp>host IW 102 'xxxx")));
    // The diagnostic shortens the text it quotes: "IW 102 '" is 8 characters and 192 x's follow,
    // so 200 are shown before the dots and the full length. The brackets make the dots and
    // parentheses literal in the pattern.
    EXPECT_THAT(all, Contains(MatchesRegex(" *0[.]000 host: command of 100000 characters is too long "
                                           "[(]max 65536[)] in: IW 102 'x{192}[.]{3} [(]100000 characters[)]")));
    EXPECT_THAT(all, Contains("   0.000 host: message type 9 is not one a component sends"));
    EXPECT_THAT(all, Contains("   0.000 host: the component threw an exception: rude: thrown out of notify"));
    // One line for each of the two "twice" messages, before and after the exception; a Contains
    // would pass even if the second went unreported.
    EXPECT_EQ(
        std::count(all.begin(), all.end(), "   0.000 host: the reply to SD 'StC Studio Out' was handed back twice"), 2);
    EXPECT_THAT(all, Contains("   0.000 host: nothing is accepted after AS, in: RU 201"));
}

// What the component writes to its debug output between the commands it sends keeps its
// place among them in the trace.
TEST_F(HostSessionTest, DebugOutputKeepsItsPlaceAmongTheCommands) {
    HostSession session(options(sourceDir() + "/panels"), {&trace});
    ASSERT_FALSE(session.start());
    // Drops the lines traced by start(), so that the comparison below can be exact and cover the
    // whole trace of this one message.
    out.str("");
    ASSERT_FALSE(session.parent("chatter"));
    // The line of the parent message itself comes last because it carries the reply, known only
    // once the component has returned.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "   0.000 debug rude: chatter 1",
                           "   0.000 comp>host ET 9 100",
                           "   0.000 debug rude: chatter 2",
                           "   0.000 comp>host ET 9 200",
                           "   0.000 debug rude: chatter 3",
                           "   0.000 comp>host ET 9 300",
                           "   0.000 debug rude: chatter done",
                           "   0.000 comp>host ET 9",
                           "   0.000 host>comp parent \"chatter\" -> none",
                       }));
}

TEST_F(HostSessionTest, AFactoryThatGivesNullIsAnErrorNamingSymbolAndPath) {
    const host_test::ScratchFolder folder("null-panels");
    // The library is the same as in the other tests; what differs is this folder, which the
    // component is given as its path.
    const std::filesystem::path panels = folder.path() / "null";
    std::filesystem::create_directory(panels);
    // The folder has to exist by now, as copy_file makes none.
    std::filesystem::copy_file(sourceDir() + "/panels/statesheets.xml", panels / "statesheets.xml");
    HostSession session(options(panels.string()), {&trace});
    const Failure failure = session.start();
    // Stops the test here if start() succeeded, since the lines below read the text of the
    // failure.
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("load_orva_client_script"));
    EXPECT_THAT(*failure, HasSubstr(ORVA_RUDE_COMPONENT));
    EXPECT_FALSE(session.alive());
}

}  // namespace
