#include "host/panel_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orva::host;

using ::testing::HasSubstr;

std::string panelFolder() {
    return std::string(ORVA_SOURCE_ROOT) + "/panels";
}

// The checked-in panels and state sheets, prepared as a component prepares them.
class PanelSetTest : public ::testing::Test {
protected:
    PanelSetTest() : panels(std::get<StateSheets>(loadStateSheets(panelFolder() + "/statesheets.xml"))) {}

    std::string file(const char* name) { return panelFolder() + "/" + name; }

    PanelSet panels;
};

TEST_F(PanelSetTest, PreparedPanelIsNotShownUntilAsked) {
    ASSERT_FALSE(panels.prepare("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isPrepared("3"));
    EXPECT_FALSE(panels.isShown("3"));
    ASSERT_FALSE(panels.show("3", file("HouseLights.orva_ui")));
    EXPECT_TRUE(panels.isShown("3"));
    ASSERT_FALSE(panels.remove("3"));
    EXPECT_FALSE(panels.isShown("3"));
}

TEST_F(PanelSetTest, RefusesUnpreparedPanelsUnknownControlsAndOtherFiles) {
    EXPECT_THAT(*panels.show("9", file("HouseLights.orva_ui")), HasSubstr("panel '9' was never prepared"));
    EXPECT_THAT(*panels.remove("9"), HasSubstr("never prepared"));
    ASSERT_FALSE(panels.prepare("1", file("Home_Page.orva_ui")));
    EXPECT_THAT(*panels.setProperty("1", "Foo", "text", "x"), HasSubstr("unknown control 'Foo' on panel '1'"));
    EXPECT_THAT(*panels.setEnabled("1", "Foo", false), HasSubstr("unknown control 'Foo'"));
    EXPECT_THAT(*panels.show("1", file("TX_Control.orva_ui")), HasSubstr("was prepared from"));
    EXPECT_THAT(*panels.prepare("5", file("Missing.orva_ui")), HasSubstr("Missing.orva_ui"));
}

TEST_F(PanelSetTest, StateSheetSetsItsColoursAndALaterPropertyOverrides) {
    ASSERT_FALSE(panels.prepare("20", file("Home_Menu.orva_ui")));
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
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "value", reply));
    EXPECT_EQ(reply, "value=");
    ASSERT_FALSE(panels.propertyReply("1", "WS_ID", "all", reply));
    EXPECT_EQ(reply, "colour.text=white,text=Hello");
}

TEST_F(PanelSetTest, ControlsStartingWithAFilterInFileOrder) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    std::string ids;
    ASSERT_FALSE(panels.controlsStartingWith("4", "Layout_1", ids));
    EXPECT_EQ(ids,
              "Layout_1,Layout_10,Layout_11,Layout_12,Layout_13,Layout_14,Layout_15,Layout_16,Layout_17,"
              "Layout_18,Layout_19");
    ASSERT_FALSE(panels.controlsStartingWith("4", "alm_", ids));
    EXPECT_EQ(ids, "");
}

TEST_F(PanelSetTest, PreparingAgainStartsFromTheFile) {
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    ASSERT_FALSE(panels.setEnabled("4", "Confirm", false));
    ASSERT_FALSE(panels.prepare("4", file("Multiviewer.orva_ui")));
    EXPECT_TRUE(panels.control("4", "Confirm")->enabled);
}

}  // namespace
