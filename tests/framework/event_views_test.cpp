// The views as handlers see them, delivered through the real dispatcher.
#include "framework/event_views.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "interface/host_records.h"
#include "testing/google_test.h"
#include "tests/framework/event_views_cases.h"
#include "tests/support/row_name.h"
#include "tests/support/test_panel.h"

namespace {

using orva::interface::ButtonRecord;
using orva::interface::RevertiveRecord;

TEST(RevertiveEventTest, ReadsEveryFieldAndTheInlineText) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    const RevertiveRecord record(-12, 3, 2147483647, "Cam 1's view");

    panel.notify(record.data(), orva_revertive);

    ASSERT_EQ(panel.revertives.size(), 1u);
    EXPECT_EQ(panel.revertives[0], (TestPanel::Revertive{-12, 3, 2147483647, "Cam 1's view"}));
}

TEST(RevertiveEventTest, EmptyTextReadsAsEmpty) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    const RevertiveRecord record(1, 2, 0, "");

    panel.notify(record.data(), orva_revertive);

    ASSERT_EQ(panel.revertives.size(), 1u);
    EXPECT_EQ(panel.revertives[0].text, "");
}

// A record kept in place reads as the checked one does, up to its room and past it
// (where it goes on the heap).
TEST(RevertiveEventTest, ARecordInPlaceReadsAsTheCheckedOne) {
    for (const std::string& text : {std::string(), std::string("CAM 2"), std::string(300, 'x')}) {
        orva::testing::RecordingHost host;
        TestPanel panel(&host);
        const RevertiveRecord record(RevertiveRecord::InPlace{}, 201, 12, 2, text);

        panel.notify(record.data(), orva_revertive);

        ASSERT_EQ(panel.revertives.size(), 1u);
        EXPECT_EQ(panel.revertives[0], (TestPanel::Revertive{201, 12, 2, text})) << text.size();
    }
}

class ButtonEventTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonEventTest, ReadsPanelIdKeyAndValue) {
    const ButtonCase& row = GetParam();
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    ButtonRecord record(row.panelId, row.controlId, row.key, row.value);
    if (!row.payload) {
        record.withoutPayload();
    }

    EXPECT_EQ(panel.notify(record.data(), orva_button), 0);

    ASSERT_EQ(panel.buttons.size(), 1u);
    EXPECT_EQ(panel.buttons[0], row.expected);
}

INSTANTIATE_TEST_SUITE_P(Records, ButtonEventTest, testing::ValuesIn(buttonCases()), rowName);

// A panel that keeps only the view's copies, to show they outlive the record.
class CopyKeepingPanel : public TestPanel {
public:
    using TestPanel::TestPanel;
    void onButton(buttonEvent& event) override { kept = event.id(); }
    orva_string kept;
};

TEST(ButtonEventCopies, TextsStayValidAfterTheRecordIsGone) {
    orva::testing::RecordingHost host;
    CopyKeepingPanel panel(&host);
    {
        const ButtonRecord record("4", "Layout_12");
        panel.notify(record.data(), orva_button);
    }
    EXPECT_EQ(panel.kept, "Layout_12");
}

TEST(ParentEventTest, ReadsKeyAndValueOfTheParsedMessage) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);

    panel.notify(reinterpret_cast<intptr_t>("instance.a.b=Studio C.1"), orva_parent);

    ASSERT_EQ(panel.parents.size(), 1u);
    EXPECT_EQ(panel.parents[0], (TestPanel::Parent{"instance", "Studio C.1"}));
}

}  // namespace
