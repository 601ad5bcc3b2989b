// The panel watch on a real loop: the component runs on copies of the checked-in panels,
// whose files are then changed on disk as an editor changes them.
#include "host/panel_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <boost/asio/io_context.hpp>

#include "tests/host/scratch_folder.h"
#include "tests/host/session_test_helpers.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using ::testing::HasSubstr;
using ::testing::Not;

// One way of changing the folder and the trace text it must lead to. The edit runs after the
// fixture has started both the watch and the session.
struct WatchCase {
    const char* name;
    // Changes the copied folder, given its path.
    std::function<void(const host_test::ScratchFolder&)> edit;
    // What the trace then says; PATH stands for the home page's path.
    const char* says;
};

// Holds WS_ID alone, at y 300 and without a text, so a test can tell the new file by its position
// and the missing Heading, and any text drawn must come from the component.
const char* const movedHomePage =
    "<panel width='1024' height='600'>\n"
    "  <control id='WS_ID' kind='label' x='16' y='300' width='600' height='48'/>\n"
    "</panel>\n";

// Runs the session and the watch on one io_context. Nothing is reloaded until that loop is served,
// which the tests do through traceShows.
class PanelWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = PanelWatch::start(io, traced.session, diagnostics);
        // start returns a variant; checking it first makes a failed start a plain test failure
        // instead of an exception from std::get.
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PanelWatch>>(started));
        watch = std::move(std::get<std::unique_ptr<PanelWatch>>(started));
        ASSERT_FALSE(traced.session.start());
        homePage = (folder.path() / "Home_Page.orva_ui").string();
    }

    // Called from the initialiser of traced, so it may use only members declared above that one:
    // folder and io.
    SessionOptions onCopiedPanels() {
        // Copies the files directly inside the panels folder into the scratch folder, so the edits
        // never touch the source tree.
        std::filesystem::copy(ORVA_SOURCE_ROOT "/panels", folder.path());
        SessionOptions options = session_test::checkedInStudio();
        options.componentPath = ORVA_COMPONENT_PATH;
        options.panelFolder = folder.path().string();
        options.loop = &io;
        return options;
    }
    // Serves the loop until the trace holds `text`, for at most five seconds.
    bool traceShows(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (traced.out.str().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            io.run_for(std::chrono::milliseconds(10));
            // run_for leaves the context stopped if it runs out of work, and a stopped context
            // returns at once; restart lets the next round serve handlers again.
            io.restart();
        }
        return true;
    }

    // The order of these members matters. traced is built from folder and io, and watch comes last
    // of the objects it was started with, so it is destroyed before the diagnostics, session and
    // loop.
    host_test::ScratchFolder folder{"panel-watch"};
    boost::asio::io_context io;
    session_test::TracedSession traced{onCopiedPanels()};
    std::ostringstream diagnostics;
    std::unique_ptr<PanelWatch> watch;
    std::string homePage;
};

class PanelWatchEditTest : public PanelWatchTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(PanelWatchEditTest, ReloadsTheChangedPanelOnly) {
    GetParam().edit(folder);
    std::string says = GetParam().says;
    // Each row must contain PATH: without it find gives npos and replace throws std::out_of_range.
    says.replace(says.find("PATH"), 4, homePage);
    ASSERT_TRUE(traceShows(says)) << traced.out.str();
    // Looks at the trace as it stands once the expected line has appeared. Panel 20 is the menu,
    // whose file no row edits.
    EXPECT_THAT(traced.out.str(), Not(HasSubstr("panel 20 "))) << "the menu's file did not change";
    EXPECT_EQ(diagnostics.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelWatchEditTest,
    ::testing::Values(WatchCase{"WrittenInPlace",
                                [](const host_test::ScratchFolder& folder) {
                                    folder.write("notes.txt", "not a panel");
                                    folder.write("Home_Page.orva_ui", movedHomePage);
                                },
                                "host: panel 1 redrawn from 'PATH'"},
                      // As editors save: a new file renamed over the old one.
                      WatchCase{"RenamedOver",
                                [](const host_test::ScratchFolder& folder) {
                                    // write returns the path of the file it made, so the complete
                                    // new file exists before the rename puts it in place of the
                                    // old one.
                                    std::filesystem::rename(folder.write("Home_Page.orva_ui.new", movedHomePage),
                                                            folder.path() / "Home_Page.orva_ui");
                                },
                                "host: panel 1 redrawn from 'PATH'"},
                      WatchCase{"Broken",
                                [](const host_test::ScratchFolder& folder) {
                                    folder.write("Home_Page.orva_ui", "<panel width='1024' height='600'>\n<control");
                                },
                                "host: panel 1 keeps its last good drawing: cannot read 'PATH': line 2: "},
                      WatchCase{
                          "Deleted",
                          [](const host_test::ScratchFolder& folder) {
                              std::filesystem::remove(folder.path() / "Home_Page.orva_ui");
                          },
                          "host: panel 1 keeps its last good drawing: cannot open 'PATH': No such file or directory"}),
    rowName);

// What the reload drew is what show prints, and the component's text stays.
TEST_F(PanelWatchTest, ShowPrintsTheNewFileWithTheComponentsText) {
    folder.write("Home_Page.orva_ui", movedHomePage);
    // The wait is needed because the change is handled only while the loop runs; show called
    // straight away would still print the old file.
    ASSERT_TRUE(traceShows("panel 1 redrawn"));
    std::string text;
    ASSERT_FALSE(traced.session.show("1", text));
    // The new file gives WS_ID no text, so this one can only be what the component set before the
    // edit.
    EXPECT_THAT(text, HasSubstr("WS_ID  label  text=\"Workstation 0 - Studio C Gallery\""));
    EXPECT_THAT(text, Not(HasSubstr("Heading")));
    EXPECT_EQ(traced.session.panels().control("1", "WS_ID")->definition->y, 300);
}

}  // namespace
