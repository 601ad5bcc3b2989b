// The queries and the debug diagnostic. RecordingHost fails any test in which a reply
// is not handed back exactly once before its query returns.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/google_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/row_name.h"
#include "tests/support/stringlist_items.h"
#include "tests/support/test_panel.h"

namespace {

struct GetDeviceCase {
    std::string name;
    std::optional<std::string> reply;
    bool askIndex;
    bool expectedResult;
    int expectedDevice;
    int expectedIndex;  // left at -1 when not asked
};

void PrintTo(const GetDeviceCase& row, std::ostream* out) { *out << row.name; }

class GetDeviceTest : public testing::TestWithParam<GetDeviceCase> {};

TEST_P(GetDeviceTest, StoresTheFirstNumbersOfTokensZeroAndOne) {
    const GetDeviceCase& row = GetParam();
    orva::testing::RecordingHost host;
    host.setReply("SD 'StC TX State'", row.reply);
    TestPanel panel(&host);
    int device = -1;
    int index = -1;

    EXPECT_EQ(panel.getDevice("StC TX State", &device, row.askIndex ? &index : nullptr), row.expectedResult);

    EXPECT_EQ(device, row.expectedDevice);
    EXPECT_EQ(index, row.expectedIndex);
    EXPECT_EQ(host.commands(), std::vector<std::string>{"SD 'StC TX State'"});
    EXPECT_EQ(host.returnedReplies(), row.reply ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, GetDeviceTest,
                         testing::Values(GetDeviceCase{"DeviceAndIndex", "12 34", true, true, 12, 34},
                                         GetDeviceCase{"DeviceOnly", "12", true, true, 12, 0},
                                         GetDeviceCase{"QuotedTokensStartEmpty", "'12' '34'", true, true, 0, 12},
                                         GetDeviceCase{"NumbersBeforeOtherText", "12abc -7x", true, true, 12, -7},
                                         GetDeviceCase{"LeadingWhiteSpaceSkipped", "\n12 \r\v-34", true, true, 12, -34},
                                         GetDeviceCase{"NoNumbers", "abc def", true, true, 0, 0},
                                         GetDeviceCase{"EmptyReply", "", true, true, 0, 0},
                                         GetDeviceCase{"FurtherTokensIgnored", "1 2 3 4", true, true, 1, 2},
                                         GetDeviceCase{"OverflowSaturates", "99999999999 -99999999999", true, true,
                                                       2147483647, -2147483647 - 1},
                                         GetDeviceCase{"NullReply", std::nullopt, true, false, 0, 0},
                                         GetDeviceCase{"NullIndexPointer", "12 34", false, true, 12, -1}),
                         rowName);

TEST(GetDeviceQuery, QuoteInTheInstanceNameIsSentAsGraveAccent) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    int device = -1;
    panel.getDevice("Bob's Cam", &device, nullptr);
    EXPECT_EQ(host.commands(), std::vector<std::string>{"SD 'Bob`s Cam'"});
    EXPECT_EQ(device, 0);
}

TEST(GetDeviceQuery, NullDevicePointerStillReadsTheIndex) {
    orva::testing::RecordingHost host;
    host.setReply("SD 'x'", "5 6");
    TestPanel panel(&host);
    int index = -1;
    EXPECT_TRUE(panel.getDevice("x", nullptr, &index));
    EXPECT_EQ(index, 6);
}

struct FindControlsCase {
    std::string name;
    std::string panel, filter, query;
    std::optional<std::string> reply;
    std::vector<std::string> expected;
};

void PrintTo(const FindControlsCase& row, std::ostream* out) { *out << row.name; }

class FindControlsTest : public testing::TestWithParam<FindControlsCase> {};

TEST_P(FindControlsTest, ListsTheReplySplitAtCommas) {
    const FindControlsCase& row = GetParam();
    orva::testing::RecordingHost host;
    host.setReply(row.query, row.reply);
    TestPanel panel(&host);

    EXPECT_EQ(stringListItems(panel.findControls(row.panel.c_str(), row.filter.c_str())), row.expected);

    EXPECT_EQ(host.commands(), std::vector<std::string>{row.query});
    EXPECT_EQ(host.returnedReplies(), row.reply ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FindControlsTest,
    testing::Values(FindControlsCase{"TwoIds", "1", "alm_", "XI '1' 'alm_'", "alm_1,alm_2", {"alm_1", "alm_2"}},
                    FindControlsCase{"OneId", "1", "alm_", "XI '1' 'alm_'", "alm_1", {"alm_1"}},
                    FindControlsCase{"EmptyReply", "1", "alm_", "XI '1' 'alm_'", "", {}},
                    FindControlsCase{"NullReply", "1", "alm_", "XI '1' 'alm_'", std::nullopt, {}},
                    FindControlsCase{"PlaceholderInPanelIsNotFilled", "%2", "x", "XI '%2' 'x'", "a", {"a"}},
                    FindControlsCase{"QuotesInFields", "1'", "a'", "XI '1`' 'a`'", "a", {"a"}}),
    rowName);

const char* const mismatchFormat =
    "textGet: value returned \"%1\" was not the value requested \"%2\" (value returned was \"%3\" from control "
    "\"%4\", on panel \"%5\")";

std::string mismatch(const std::string& name, const std::string& property, const std::string& reply,
                     const std::string& control, const std::string& panel) {
    return "textGet: value returned \"" + name + "\" was not the value requested \"" + property +
           "\" (value returned was \"" + reply + "\" from control \"" + control + "\", on panel \"" + panel + "\")";
}

struct TextGetCase {
    std::string name;
    std::string property;
    std::optional<std::string> reply;
    std::string expectedValue;
    std::vector<std::string> expectedDebug;
};

void PrintTo(const TextGetCase& row, std::ostream* out) { *out << row.name; }

class TextGetTest : public testing::TestWithParam<TextGetCase> {};

TEST_P(TextGetTest, ValueAndDiagnostic) {
    const TextGetCase& row = GetParam();
    orva::testing::RecordingHost host;
    const std::string query = "TG '1' 'WS_ID' '" + row.property + "'";
    host.setReply(query, row.reply);
    TestPanel panel(&host);
    const DebugCapture debug;
    orva_string value("stale");

    panel.textGet(row.property.c_str(), "1", "WS_ID", value);

    EXPECT_EQ(std::string(value.c_str()), row.expectedValue);
    EXPECT_EQ(debug.texts(), row.expectedDebug);
    EXPECT_EQ(host.commands(), std::vector<std::string>{query});
    EXPECT_EQ(host.returnedReplies(), row.reply ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TextGetTest,
    testing::Values(
        TextGetCase{"MatchingProperty", "text", "text=Hello", "Hello", {}},
        TextGetCase{"ValueKeepsFurtherEquals", "text", "text=a=b", "a=b", {}},
        TextGetCase{"EmptyValue", "text", "text=", "", {}},
        TextGetCase{
            "OtherProperty", "text", "colour=red", "", {mismatch("colour", "text", "colour=red", "WS_ID", "1")}},
        TextGetCase{"CaseDiffers", "text", "Text=Hello", "", {mismatch("Text", "text", "Text=Hello", "WS_ID", "1")}},
        TextGetCase{"PlaceholderInReplyReachesDebugUnchanged",
                    "text",
                    "colour=%2%1",
                    "",
                    {mismatch("colour", "text", "colour=%2%1", "WS_ID", "1")}},
        TextGetCase{"ReplyWithoutEqualsNamingTheProperty", "text", "text", "", {}},
        TextGetCase{
            "ReplyWithoutEqualsNamingAnother", "text", "abc", "", {mismatch("abc", "text", "abc", "WS_ID", "1")}},
        TextGetCase{"AllTakesTheWholeReply", "all", "a=1", "a=1", {}},
        TextGetCase{"NullReply", "text", std::nullopt, "", {}}),
    rowName);

TEST(TextGetQuery, PropertyComesLastAndQuotesAreSentAsGraveAccents) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    orva_string value;
    panel.textGet("it's", "1'", "c'd", value);
    EXPECT_EQ(host.commands(), std::vector<std::string>{"TG '1`' 'c`d' 'it`s'"});
}

TEST(QueriesWithoutHost, GiveTheirEmptyResults) {
    TestPanel panel(nullptr);
    const DebugCapture debug;
    int device = -1;
    int index = -1;
    orva_string value("stale");

    EXPECT_FALSE(panel.getDevice("StC TX State", &device, &index));
    EXPECT_TRUE(stringListItems(panel.findControls("1", "alm_")).empty());
    panel.textGet("text", "1", "WS_ID", value);

    EXPECT_EQ(device, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(debug.texts().empty());
}

struct DebugPrintCase {
    std::string name;
    std::string format;
    std::vector<std::string> arguments;  // up to nine; the rest are empty
    std::string expected;
};

void PrintTo(const DebugPrintCase& row, std::ostream* out) { *out << row.name; }

class DebugPrintTest : public testing::TestWithParam<DebugPrintCase> {};

TEST_P(DebugPrintTest, WritesTheFilledFormatOnce) {
    const DebugPrintCase& row = GetParam();
    std::vector<orva_string> a(9);
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
        a[i] = row.arguments[i].c_str();
    }
    TestPanel panel(nullptr);
    const DebugCapture debug;

    panel.debugPrint(row.format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);

    EXPECT_EQ(debug.texts(), std::vector<std::string>{row.expected});
}

INSTANTIATE_TEST_SUITE_P(Formats, DebugPrintTest,
                         testing::Values(DebugPrintCase{"TwoArguments", "%1-%2", {"a", "b"}, "a-b"},
                                         DebugPrintCase{"NoLineFeedAdded", "plain", {}, "plain"},
                                         DebugPrintCase{"PlaceholderInArgumentKept", "%1 %2", {"%2", "x"}, "%2 x"},
                                         DebugPrintCase{"NinthArgument",
                                                        "%1%2%3%4%5%6%7%8%9",
                                                        {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                                                        "123456789"},
                                         DebugPrintCase{"MismatchFormat",
                                                        mismatchFormat,
                                                        {"colour", "text", "colour=red", "WS_ID", "1"},
                                                        mismatch("colour", "text", "colour=red", "WS_ID", "1")}),
                         rowName);

}  // namespace
