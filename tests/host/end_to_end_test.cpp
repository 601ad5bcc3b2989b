// The host with the real component library, on the virtual clock. Each test runs in a
// configuration folder of its own (the checked-in studio, a workstation file and a
// gallery written here), so it can edit the gallery and runs from any directory.
#include "host/host_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/host/session_test_helpers.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;
using namespace orva::host;

std::string sourceDir() { return ORVA_SOURCE_ROOT; }

void writeGallery(const fs::path& folder, const std::vector<std::pair<std::string, int>>& layouts) {
    std::ofstream out(folder / "stc_mv_layout.xml");
    out << "<stc_mv_layout><gallery id=\"gallery\">\n";
    for (const auto& [name, addr] : layouts) {
        out << "  <layout name=\"" << name << "\" addr=\"" << addr << "\"/>\n";
    }
    out << "</gallery></stc_mv_layout>\n";
}

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        static int run = 0;
        config =
            fs::temp_directory_path() / ("orva-host-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++run));
        fs::create_directories(config);
        fs::copy_file(sourceDir() + "/config/studio.xml", config / "studio.xml");
        std::ofstream(config / "workstations.xml")
            << "<workstations><workstation id=\"3\" name=\"Test desk\"/></workstations>\n";
        writeGallery(config, {{"Quad split", 1}, {"Cameras", 7}});
    }

    ~EndToEnd() override {
        session.reset();
        fs::remove_all(config);
    }

    void start() {
        SessionOptions options = session_test::checkedInStudio();
        options.componentPath = ORVA_COMPONENT_PATH;
        options.configFolder = config.string();
        options.workstation = 3;
        session = std::make_unique<HostSession>(options, std::vector<Observer*>{&trace, &studioChanges});
        const Failure failure = session->start();
        ASSERT_FALSE(failure) << *failure;
    }

    std::vector<std::string> lines() const { return session_test::lines(out.str()); }

    // The traffic lines after the last line that contains `mark`, that contain `piece`.
    std::vector<std::string> linesAfter(const std::string& mark, const std::string& piece) const {
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            if (line.find(mark) != std::string::npos) {
                found.clear();
            } else if (line.find(piece) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::string property(const std::string& panel, const std::string& control, const std::string& name) const {
        const ControlState* state = session->panels().control(panel, control);
        if (state == nullptr) {
            return "<no control " + control + ">";
        }
        const std::string* value = state->properties.find(name);
        return value == nullptr ? "" : *value;
    }

    void pressOk(const std::string& panel, const std::string& control) {
        const Failure failure = session->press(panel, control);
        ASSERT_FALSE(failure) << *failure;
    }

    // Every device change the session publishes, with its time.
    struct DeviceChanges final : Observer {
        unsigned interest() const override { return Devices; }
        void observe(const Observation& observation) override {
            if (const auto* change = std::get_if<DeviceChanged>(&observation.event)) {
                changes.emplace_back(observation.time, change->state);
            }
        }
        std::vector<std::pair<std::int64_t, Revertive>> changes;
    };

    fs::path config;
    std::ostringstream out;
    TextTrace trace{out, false};
    DeviceChanges studioChanges;
    std::unique_ptr<HostSession> session;
};

TEST_F(EndToEnd, StartUpReachesTheHomeScreenWithoutADiagnostic) {
    start();
    const PanelSet& panels = session->panels();
    EXPECT_TRUE(panels.isShown("20"));
    EXPECT_TRUE(panels.isShown("1"));
    for (const char* page : {"2", "3", "4"}) {
        EXPECT_TRUE(panels.isPrepared(page));
        EXPECT_FALSE(panels.isShown(page)) << page;
    }
    EXPECT_EQ(property("20", "Page_1", "statesheet"), "ZRSourceSelected");
    EXPECT_EQ(property("1", "WS_ID", "text"), "Workstation 3 - Test desk");
    // Painted from the poll's answers: all lights off, the floor-lights lamp red.
    EXPECT_EQ(property("3", "StC_HL_Stat", "colour.background"), "black");
    EXPECT_EQ(property("3", "StC_FL_Stat", "colour.background"), "red");
    EXPECT_EQ(property("3", "StC_Mini_Stat", "colour.background"), "black");
    EXPECT_EQ(property("2", "Video_to_Line", "text"), "PGM");
    EXPECT_FALSE(panels.control("2", "Bars")->enabled);
    EXPECT_FALSE(panels.control("4", "Confirm")->enabled);
    EXPECT_EQ(property("4", "Layout_2", "text"), "Cameras");
    EXPECT_TRUE(session->isRegistered(301, 40));
    EXPECT_THAT(lines(), Not(Contains(HasSubstr("host: "))));
    EXPECT_THAT(lines(), Not(Contains(HasSubstr("debug "))));
}

TEST_F(EndToEnd, FloorLightsWithAStuckInputAreResentOnceAfter800Ms) {
    start();
    ASSERT_FALSE(session->fault(40, FollowFault::Stuck));
    pressOk("20", "Page_3");
    session->wait(1000);
    pressOk("3", "StC_FL_On");
    session->wait(5000);
    EXPECT_THAT(linesAfter("button 3 StC_FL_On", "comp>host GS"),
                ElementsAre("   1.000 comp>host GS 301 14 1 1", "   1.800 comp>host GS 301 14 0 1"));
    EXPECT_THAT(linesAfter("button 3 StC_FL_On", "timer"), ElementsAre("   1.800 host>comp timer 4"));
    EXPECT_THAT(linesAfter("button 3 StC_FL_On", "comp>host ET"),
                ElementsAre("   1.000 comp>host ET 4 800", "   1.800 comp>host ET 4"));
    EXPECT_EQ(property("3", "StC_FL_Stat", "colour.background"), "red");
    EXPECT_TRUE(session->runningTimers().empty());
}

TEST_F(EndToEnd, FloorLightsThatFollowAreNotResent) {
    start();
    pressOk("20", "Page_3");
    pressOk("3", "StC_FL_On");
    session->wait(5000);
    EXPECT_THAT(linesAfter("button 3 StC_FL_On", "comp>host GS"), ElementsAre("   0.000 comp>host GS 301 14 1 1"));
    EXPECT_EQ(property("3", "StC_FL_Stat", "colour.background"), "white");
}

TEST_F(EndToEnd, AlternateInputIsPutRightByTheResend) {
    start();
    ASSERT_FALSE(session->fault(39, FollowFault::Alternate));
    pressOk("20", "Page_3");
    pressOk("3", "StC_HL_On");
    session->wait(5000);
    EXPECT_THAT(linesAfter("button 3 StC_HL_On", "comp>host GS"),
                ElementsAre("   0.000 comp>host GS 301 13 1 1", "   0.800 comp>host GS 301 13 0 1"));
    EXPECT_EQ(property("3", "StC_HL_Stat", "colour.background"), "white");
}

TEST_F(EndToEnd, LayoutConfirmPulsesTheTriggerAt1000PlusItsAddress) {
    start();
    pressOk("20", "Page_4");
    pressOk("4", "Layout_2");
    EXPECT_EQ(property("4", "Layout_2", "statesheet"), "ZRSourceSelected");
    session->wait(2000);
    pressOk("4", "Confirm");
    session->wait(3000);
    std::vector<std::string> writes;
    for (const auto& [time, state] : studioChanges.changes) {
        if (state.device == 102) {
            writes.push_back(std::to_string(time) + ": slot " + std::to_string(state.index) + " " + state.text);
        }
    }
    EXPECT_THAT(writes, ElementsAre("2000: slot 1007 1", "2500: slot 1007 0"));
    EXPECT_THAT(session->devices(), HasSubstr("  write at 2.500: slot 1007 \"0\"\n"));
    EXPECT_FALSE(session->panels().control("4", "Confirm")->enabled);
}

// The panel file starts every layout button disabled beyond what a gallery fills, so
// a two-entry gallery leaves Layout_3 to Layout_20 unusable.
TEST_F(EndToEnd, LayoutButtonsBeyondTheGalleryCannotBePicked) {
    start();
    pressOk("20", "Page_4");
    for (const std::string layout : {"Layout_9", "Layout_12", "Layout_20"}) {
        EXPECT_EQ(property("4", layout, "text"), "- - -") << layout;
        EXPECT_THAT(*session->press("4", layout), HasSubstr("disabled")) << layout;
    }
    EXPECT_EQ(property("4", "Layout_2", "text"), "Cameras");
    pressOk("4", "Layout_2");
}

TEST_F(EndToEnd, ReloadAfterAGalleryEditRelabelsTheButtons) {
    start();
    writeGallery(config, {{"Interview", 3}, {"", 4}, {"Wide", 9}});
    pressOk("20", "Page_4");
    pressOk("4", "Reload");
    EXPECT_EQ(property("4", "Layout_1", "text"), "Interview");
    EXPECT_EQ(property("4", "Layout_2", "text"), "- - -");
    EXPECT_FALSE(session->panels().control("4", "Layout_2")->enabled);
    EXPECT_EQ(property("4", "Layout_3", "text"), "Wide");
    EXPECT_TRUE(session->panels().control("4", "Layout_3")->enabled);
}

TEST_F(EndToEnd, TheComponentsDebugOutputIsShownMarked) {
    start();
    std::ofstream(config / "stc_mv_layout.xml") << "<stc_mv_layout><gallery id=\"gallery\">";
    pressOk("20", "Page_4");
    pressOk("4", "Reload");
    EXPECT_THAT(lines(), Contains(::testing::AllOf(HasSubstr(" debug "), HasSubstr("stc_mv_layout.xml"))));
    EXPECT_EQ(property("4", "Layout_1", "text"), "Quad split") << "a broken gallery changes nothing";
}

TEST_F(EndToEnd, ReroutingTheStudioOutUpdatesVideoToLine) {
    start();
    ASSERT_FALSE(session->route("STUDIO OUT", "CAM 3"));
    EXPECT_EQ(property("2", "Video_to_Line", "text"), "CAM 3");
    ASSERT_FALSE(session->route("MV 1", "BARS"));  // not the registered destination
    EXPECT_EQ(property("2", "Video_to_Line", "text"), "CAM 3");
}

TEST_F(EndToEnd, TeardownUnregistersAndAsIsTheLastText) {
    start();
    ASSERT_FALSE(session->destroy());
    EXPECT_FALSE(session->alive());
    EXPECT_THAT(linesAfter("host>comp destroy", "comp>host"),
                ElementsAre("   0.000 comp>host IU 101", "   0.000 comp>host GU 301", "   0.000 comp>host RU 201",
                            "   0.000 comp>host AS"));
    EXPECT_FALSE(session->isRegistered(301, 40));
    EXPECT_FALSE(session->isRegistered(201, 12));
    EXPECT_THAT(lines(), Not(Contains(HasSubstr("host: "))));
}

TEST_F(EndToEnd, ParentReplyIsPrintedAndHandedBack) {
    start();
    ASSERT_FALSE(session->parent("myParam=abc"));
    ASSERT_FALSE(session->parent("return=all"));
    EXPECT_THAT(lines(), Contains("   0.000 host>comp parent \"return=all\" -> \"myParam=abc\""));
    EXPECT_THAT(lines(), Contains("   0.000 host>comp parent \"myParam=abc\" -> none"));
}

TEST_F(EndToEnd, OnlyEnabledButtonsOfShownPanelsCanBePressed) {
    start();
    EXPECT_THAT(*session->press("3", "StC_FL_On"), HasSubstr("panel '3' is not shown"));
    pressOk("20", "Page_2");
    EXPECT_THAT(*session->press("2", "Bars"), HasSubstr("disabled"));
    EXPECT_THAT(*session->press("2", "Nope"), HasSubstr("unknown control 'Nope'"));
    EXPECT_THAT(*session->press("2", "Video_to_Line"), HasSubstr("is a label, not a button"));
}

}  // namespace
