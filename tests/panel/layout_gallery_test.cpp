// The layout gallery: labels, enabled state and addresses from the configuration, at
// start-up and on "Reload".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// `count` children named "<prefix>1", "<prefix>2", ... with addresses 10, 20, ...
std::vector<GalleryLayout> numbered(int count, const char* prefix) {
    std::vector<GalleryLayout> layouts;
    for (int i = 1; i <= count; ++i) {
        layouts.push_back({prefix + std::to_string(i), std::to_string(10 * i)});
    }
    return layouts;
}

struct GalleryCase {
    const char* name;
    std::string xml;  // the file stc_mv_layout.xml; empty for no file
    Commands expected;
};

const std::vector<GalleryLayout> five = numbered(5, "View ");
const std::vector<GalleryLayout> withEmptyName = {{"Quad split", "1"}, {"", "7"}, {"Full", "3"}};

const GalleryCase galleryCases[] = {
    {"FiveLayouts", galleryXml(five), galleryCommands(five)},
    {"EmptyNameIsDisabled", galleryXml(withEmptyName), galleryCommands(withEmptyName)},
    {"OnlyTwentyOfTwentyFive", galleryXml(numbered(25, "L")), galleryCommands(numbered(20, "L"))},
    {"ExactlyTwenty", galleryXml(numbered(20, "L")), galleryCommands(numbered(20, "L"))},
    {"EmptyGallery", galleryXml({}), {}},
    {"NoFile", "", {}},
    {"NoGalleryEntry",
     "<stc_mv_layout><other id=\"gallery2\"><layout name=\"A\" "
     "addr=\"1\"/></other></stc_mv_layout>",
     {}},
    {"NotWellFormed", "<stc_mv_layout><gallery id=\"gallery\">", {}},
    // Children are walked in document order whatever their element name.
    {"AnyChildElement",
     "<stc_mv_layout><gallery id=\"gallery\"><a name=\"One\" addr=\"1\"/><!-- note --><b "
     "name=\"Two\"/></gallery></stc_mv_layout>",
     galleryCommands(1, "One") + galleryCommands(2, "Two")},
};

class LayoutGallery : public PanelFixture, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(LayoutGallery, LoadsAtStartUpAndOnReload) {
    if (!GetParam().xml.empty()) {
        writeConfig("stc_mv_layout.xml", GetParam().xml);
    }
    start("", true);
    const Commands startUp = takeCommands();
    // The load comes right after the lookup of the lights device.
    const auto load = std::find(startUp.begin(), startUp.end(), "SD 'Studio C Floor House Lights'");
    ASSERT_NE(load, startUp.end());
    const auto end = std::find(load, startUp.end(), "CD '4' 'Confirm'");
    EXPECT_THAT(Commands(load + 1, end), ElementsAreArray(GetParam().expected));
    press("4", "Reload");
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutGallery, ::testing::ValuesIn(galleryCases), rowName);

// Addresses are seen through Confirm, which writes "1" at the address plus 1000.
class GalleryAddresses : public PanelFixture {
protected:
    // Picks and confirms the layout; the write that follows the three pick commands.
    // Timer 7 then ends the pulse, so that the next Confirm starts with none running.
    std::string confirmWrite(int layout) {
        takeCommands();
        press("4", ("Layout_" + std::to_string(layout)).c_str());
        press("4", "Confirm");
        const Commands sent = takeCommands();
        expire(7);
        return sent.size() > 3 ? sent[3] : "no write";
    }
};

TEST_F(GalleryAddresses, EmptyNameStillStoresTheAddress) {
    writeGallery(withEmptyName);
    start();
    EXPECT_EQ(confirmWrite(2), "IW 102 '1' 1007 1");
    EXPECT_EQ(confirmWrite(3), "IW 102 '1' 1003 1");
}

TEST_F(GalleryAddresses, MissingOrBadAddressReadsAsZero) {
    writeConfig("stc_mv_layout.xml",
                "<stc_mv_layout><gallery id=\"gallery\"><layout name=\"A\"/><layout name=\"B\" "
                "addr=\"x12\"/>"
                "<layout name=\"C\" addr=\" 42abc\"/></gallery></stc_mv_layout>");
    start();
    EXPECT_EQ(confirmWrite(1), "IW 102 '1' 1000 1");
    EXPECT_EQ(confirmWrite(2), "IW 102 '1' 1000 1");
    EXPECT_EQ(confirmWrite(3), "IW 102 '1' 1042 1");
}

// A shorter gallery leaves the positions after its last child as they were: no command
// for them, and their addresses kept.
TEST_F(GalleryAddresses, ReloadWithFewerLayoutsKeepsTheRest) {
    writeGallery(five);
    start();
    const std::vector<GalleryLayout> three = {{"New 1", "21"}, {"", "22"}, {"New 3", "23"}};
    writeGallery(three);
    press("4", "Reload");
    EXPECT_THAT(takeCommands(), ElementsAreArray(galleryCommands(three)));
    EXPECT_EQ(confirmWrite(2), "IW 102 '1' 1022 1");
    EXPECT_EQ(confirmWrite(4), "IW 102 '1' 1040 1");
    EXPECT_EQ(confirmWrite(5), "IW 102 '1' 1050 1");
}

TEST_F(GalleryAddresses, ReloadOfAnEmptyGalleryKeepsEverything) {
    writeGallery(five);
    start();
    writeGallery({});
    press("4", "Reload");
    EXPECT_THAT(takeCommands(), IsEmpty());
    EXPECT_EQ(confirmWrite(1), "IW 102 '1' 1010 1");
}

// The configuration is cached; the first Reload after an edit must already read the
// file again.
TEST_F(GalleryAddresses, FirstReloadAfterAnEditShowsTheNewLabels) {
    writeGallery(five);
    start();
    const std::vector<GalleryLayout> edited = {{"Edited 1", "31"}, {"Edited 2", "32"}};
    writeGallery(edited);
    press("4", "Reload");
    EXPECT_THAT(takeCommands(), ElementsAreArray(galleryCommands(edited)));
    EXPECT_EQ(confirmWrite(1), "IW 102 '1' 1031 1");
}

}  // namespace
}  // namespace panel_test
