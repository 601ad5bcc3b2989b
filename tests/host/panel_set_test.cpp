/*
 * Exercises PanelSet on the checked-in panels, then its reload, which reads a panel's file again
 * while the component's own settings stay in force. The reload tests write a small panel file to a
 * scratch folder, prepare it as panel 7, overwrite it and call reload. A file that can be read
 * gives a new drawing with the component's settings laid over it; a refused one leaves the old
 * drawing, headed by the problem, which reloadError also returns. An empty failure or error string
 * means success throughout.
 */
#include "host/panel_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;

using ::testing::HasSubstr;

std::string panelFolder() { return std::string(ORVA_SOURCE_ROOT) + "/panels"; }

// The checked-in panels and state sheets, prepared as a component prepares them.
class PanelSetTest : public ::testing::Test {
protected:
    // If the sheets cannot be loaded the variant holds a string and std::get throws, so the test
    // fails in construction and not at some later colour check.
    PanelSetTest() : panels(std::get<StateSheets>(loadStateSheets(panelFolder() + "/statesheets.xml"))) {}

    std::string file(const char* name) { return panelFolder() + "/" + name; }

    PanelSet panels;
};

TEST_F(PanelSetTest, PreparedPanelIsNotShownUntilAsked) {
    ASSERT_FALSE(panels.prepare("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isPrepared("3"));
    EXPECT_FALSE(panels.isShown("3"));
    // The path must be the one the panel was prepared from; another file is refused even when it
    // exists, as TX_Control.orva_ui is below.
    ASSERT_FALSE(panels.show("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isShown("3"));
    ASSERT_FALSE(panels.remove("3"));
    EXPECT_FALSE(panels.isShown("3"));
}

TEST_F(PanelSetTest, RefusesUnpreparedPanelsUnknownControlsAndOtherFiles) {
    EXPECT_THAT(*panels.show("9", file("HouseLights.orva_ui")), HasSubstr("panel '9' was never prepared"));
    EXPECT_THAT(*panels.remove("9"), HasSubstr("never prepared"));
    // Without this prepare, the calls on panel 1 would be refused for the unprepared panel and
    // would never reach the control and file checks.
    ASSERT_FALSE(panels.prepare("1", file("Home_Page.orva_ui")));
    EXPECT_THAT(*panels.setProperty("1", "Foo", "text", "x"), HasSubstr("unknown control 'Foo' on panel '1'"));
    EXPECT_THAT(*panels.setEnabled("1", "Foo", false), HasSubstr("unknown control 'Foo'"));
    EXPECT_THAT(*panels.show("1", file("TX_Control.orva_ui")), HasSubstr("was prepared from"));
    EXPECT_THAT(*panels.prepare("5", file("Missing.orva_ui")), HasSubstr("Missing.orva_ui"));
}

TEST_F(PanelSetTest, StateSheetSetsItsColoursAndALaterPropertyOverrides) {
    ASSERT_FALSE(panels.prepare("20", file("Home_Menu.orva_ui")));
    // Assigning the sheet changes what colour.background answers, although that property was not
    // set itself.
    ASSERT_FALSE(panels.setProperty("20", "Page_1", "statesheet", "ZRSourceSelected"));
    std::string reply;
    ASSERT_FALSE(panels.propertyReply("20", "Page_1", "colour.background", reply));
    EXPECT_EQ(reply, "colour.background=gold");
    ASSERT_FALSE(panels.setProperty("20", "Page_1", "colour.background", "blue"));
    ASSERT_FALSE(panels.propertyReply("20", "Page_1", "colour.background", reply));
    EXPECT_EQ(reply, "colour.background=blue");
    EXPECT_THAT(*panels.setProperty("20", "Page_1", "statesheet", "Bright"), HasSubstr("unknown state sheet"));
}

TEST_F(PanelSetTest, PropertyRepliesForOneAndForAll) {
    ASSERT_FALSE(panels.prepare("1", file("Home_Page.orva_ui")));
    ASSERT_FALSE(panels.setProperty("1", "WS_ID", "text", "Hello"));
    std::string reply;
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "text", reply));
    EXPECT_EQ(reply, "text=Hello");
    // value was never set on WS_ID; asking for it succeeds and gives an empty right-hand side, and
    // the "all" reply below omits it.
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "value", reply));
    EXPECT_EQ(reply, "value=");
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "all", reply));
    EXPECT_EQ(reply, "colour.text=white,text=Hello");
}

TEST_F(PanelSetTest, ControlsStartingWithAFilterInFileOrder) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    std::string ids;
    // Matching is by leading characters, not by whole number, so Layout_1 brings Layout_10 to
    // Layout_19 with it.
    ASSERT_FALSE(panels.controlsStartingWith("4", "Layout_1", ids));
    EXPECT_EQ(ids,
              "Layout_1,Layout_10,Layout_11,Layout_12,Layout_13,Layout_14,Layout_15,Layout_16,Layout_17,"
              "Layout_18,Layout_19");
    ASSERT_FALSE(panels.controlsStartingWith("4", "alm_", ids));
    // The eleven ids of the first query must be gone: an empty result is written, not skipped.
    EXPECT_EQ(ids, "");
}

TEST_F(PanelSetTest, PreparingAgainStartsFromTheFile) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    ASSERT_FALSE(panels.setEnabled("4", "Confirm", false));
    // Unlike reload, which keeps the component's settings, prepare throws them away: Confirm was
    // disabled and comes back enabled.
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    EXPECT_TRUE(panels.control("4", "Confirm")->enabled);
}

// A panel file edited while the component runs: the component prepared it from
// "Edited.orva_ui", set the lamp's text and state sheet and disabled the switch; then the
// file changes on disk and the panel is reloaded.
constexpr const char* editedBefore =
    "<panel width='400' height='100'>\n"
    "  <control id='Switch' kind='button' x='0' y='0' width='100' height='50' text='On'/>\n"
    "  <control id='Lamp' kind='lamp' x='100' y='0' width='100' height='50' colour.text='white'/>\n"
    "  <control id='Note' kind='label' x='200' y='0' width='100' height='50' text='Old note'/>\n"
    "</panel>\n";

// One row of the reload table. A row fills either error or drawn: with a non-empty error the test
// builds the expected drawing itself and does not read drawn.
struct ReloadCase {
    const char* name;
    const char* after;  // the file's new content
    // Expected after the reload: its problem ("" when read; PATH stands for the file's
    // path), then the panel as render() prints it, less its heading (when refused: the
    // problem, then the panel as it was drawn before).
    const char* error;
    const char* drawn;
};

// Adds the parameter through WithParamInterface because PanelSetTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class PanelReloadTest : public PanelSetTest, public ::testing::WithParamInterface<ReloadCase> {
protected:
    // Leaves three kinds of control behind: Lamp with text and colours set over the file's, Switch
    // only disabled, and Note untouched. The panel has to be prepared before it can be shown or
    // changed.
    void SetUp() override {
        path = folder.write("Edited.orva_ui", editedBefore);
        ASSERT_FALSE(panels.prepare("7", path));
        ASSERT_FALSE(panels.show("7", path));
        ASSERT_FALSE(panels.setProperty("7", "Lamp", "text", "Live"));
        ASSERT_FALSE(panels.setProperty("7", "Lamp", "statesheet", "ZRSourceSelected"));
        ASSERT_FALSE(panels.setEnabled("7", "Switch", false));
    }
    // The panel as drawn, without its heading line.
    std::string drawn() {
        std::string text;
        EXPECT_FALSE(panels.render("7", text));
        // Cuts after the first newline. Without a newline, find gives npos, npos + 1 wraps to 0
        // and the whole text is kept.
        return text.substr(text.find('\n') + 1);
    }

    host_test::ScratchFolder folder{"panel-reload"};
    std::string path;
};

TEST_P(PanelReloadTest, KeepsWhatTheComponentSetAndTheLastGoodFile) {
    // Taken before the file changes, because a refused reload must still show exactly these lines.
    const std::string before = drawn();
    folder.write("Edited.orva_ui", GetParam().after);
    const Failure failure = panels.reload("7");
    std::string error = GetParam().error;
    // Puts the scratch path in place of the 4 letters of PATH, once; rows that expect no error
    // hold no PATH and stay as they are.
    if (const auto at = error.find("PATH"); at != std::string::npos) {
        error.replace(at, 4, path);
    }
    // value_or turns the empty failure into "", so one comparison covers both the accepted and the
    // refused rows.
    EXPECT_EQ(failure.value_or(""), error);
    EXPECT_EQ(panels.reloadError("7"), error);
    // For a refused file the problem becomes one extra line above the old drawing. CutShort, for
    // example, gives "  reload failed: cannot read ..." followed by the three lines drawn before
    // the edit.
    const std::string expected = error.empty() ? GetParam().drawn : "  reload failed: " + error + "\n" + before;
    EXPECT_EQ(drawn(), expected);
    EXPECT_TRUE(panels.isShown("7"));
}

// In ChangedFile the lamp's new colour.text='red' does not appear, because the sheet's gold/black
// lies over the file's colours, and the lines follow the new file's order, Lamp before Switch. In
// ControlGone the settings made on Lamp have no control left, and that is no error. Emptied shows
// that a file of no bytes is refused, not drawn as a panel without controls.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelReloadTest,
    ::testing::Values(
        // Moved, resized, a property of the file changed, one control gone and one new:
        // the lamp keeps its text and sheet, the switch stays disabled, the note's text
        // (never set by the component) is the file's new one.
        ReloadCase{"ChangedFile",
                   "<panel width='500' height='120'>\n"
                   "  <control id='Lamp' kind='lamp' x='0' y='60' width='120' height='50' colour.text='red'/>\n"
                   "  <control id='Switch' kind='button' x='300' y='0' width='100' height='50' text='Go'/>\n"
                   "  <control id='Note' kind='label' x='200' y='0' width='100' height='50' text='New note'/>\n"
                   "  <control id='Extra' kind='lamp' x='400' y='0' width='50' height='50'/>\n"
                   "</panel>\n",
                   "",
                   "  Lamp    lamp   text=\"Live\" colour=gold/black statesheet=ZRSourceSelected enabled\n"
                   "  Switch  button text=\"Go\" colour=-/- statesheet=- disabled\n"
                   "  Note    label  text=\"New note\" colour=-/- statesheet=- enabled\n"
                   "  Extra   lamp   text=\"\" colour=-/- statesheet=- enabled\n"},
        ReloadCase{"ControlGone",
                   "<panel width='400' height='100'>\n"
                   "  <control id='Switch' kind='button' x='0' y='0' width='100' height='50' text='On'/>\n"
                   "</panel>\n",
                   "", "  Switch  button text=\"On\" colour=-/- statesheet=- disabled\n"},
        ReloadCase{"CutShort", "<panel width='400' height='100'>\n  <control id='Lamp' kind='lamp'",
                   "cannot read 'PATH': line 2: Error parsing start element tag", ""},
        ReloadCase{"RepeatedId",
                   "<panel width='400' height='100'>\n"
                   "  <control id='Lamp' kind='lamp' x='0' y='0' width='1' height='1'/>\n"
                   "  <control id='Lamp' kind='lamp' x='0' y='0' width='1' height='1'/>\n"
                   "</panel>\n",
                   "'PATH': line 3: control 'Lamp' appears twice", ""},
        ReloadCase{"Emptied", "", "cannot read 'PATH': line 1: No document element found", ""}),
    rowName);

// A refused file's problem lasts until the file is read again, or prepared again.
TEST_F(PanelSetTest, AReloadErrorLastsUntilTheFileIsReadAgain) {
    host_test::ScratchFolder folder("panel-reload");
    const std::string path = folder.write("Edited.orva_ui", editedBefore);
    using ReadAgain = Failure (*)(PanelSet&, const std::string&);
    // Both ways share one signature so the loop can run them alike. reload needs no path, since
    // the set remembers the file from prepare; prepare is given it again.
    const ReadAgain readAgain[] = {
        [](PanelSet& set, const std::string&) { return set.reload("7"); },
        [](PanelSet& set, const std::string& at) { return set.prepare("7", at); },
    };
    for (const ReadAgain again : readAgain) {
        // Restores the good file and prepares it, so the second round starts without the first
        // round's state and its error comes from its own reload.
        folder.write("Edited.orva_ui", editedBefore);
        ASSERT_FALSE(panels.prepare("7", path));
        folder.write("Edited.orva_ui", "<panel");
        ASSERT_TRUE(panels.reload("7"));
        ASSERT_THAT(panels.reloadError("7"), HasSubstr("line 1"));
        folder.write("Edited.orva_ui", editedBefore);
        // The error must go away through a successful read; a failure here would make the empty
        // reloadError below meaningless.
        ASSERT_FALSE(again(panels, path));
        EXPECT_EQ(panels.reloadError("7"), "");
    }
    EXPECT_THAT(*panels.reload("9"), HasSubstr("panel '9' was never prepared"));
}

}  // namespace
