// The alarm-group option: interception of "ActionAll" and "AckAll" in the dispatcher,
// and alarmAction on every "alm_" control of panel "1".
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "interface/host_records.h"
#include "testing/google_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/row_name.h"
#include "tests/support/test_panel.h"

namespace {

using orva::interface::ButtonRecord;

using Commands = std::vector<std::string>;

const std::string listQuery = "XI '1' 'alm_'";

std::string alarmSet(const std::string& action, const std::string& control) {
    return "TP 'alarm=" + action + "' '1' '" + control + "'";
}
std::string valueSet(const std::string& value, const std::string& control) {
    return "TP 'value=" + value + "' '1' '" + control + "'";
}
std::string valueRead(const std::string& control) { return "TG '1' '" + control + "' 'value'"; }

class AlarmActionsTest : public testing::Test {
protected:
    AlarmActionsTest() {
        host.setReply(listQuery, "alm_1,alm_2");
        panel.enableAlarmActions();
    }

    void press(const ButtonRecord& button) { EXPECT_EQ(panel.notify(button.data(), orva_button), 0); }

    orva::testing::RecordingHost host;
    TestPanel panel{&host};
    // Keeps the textGet diagnostics of unreadable values out of the test output.
    const DebugCapture debug;
};

TEST_F(AlarmActionsTest, AckAllSetsAlarmToFourAndResetsUnacknowledgedValues) {
    host.setReply(valueRead("alm_1"), "value=1");
    host.setReply(valueRead("alm_2"), "value=3");

    press(ButtonRecord("20", "AckAll"));

    EXPECT_TRUE(panel.buttons.empty());
    EXPECT_EQ(host.commands(), (Commands{listQuery, alarmSet("4", "alm_1"), valueRead("alm_1"), valueSet("4", "alm_1"),
                                         alarmSet("4", "alm_2"), valueRead("alm_2")}));
    EXPECT_EQ(host.returnedReplies(), 3);
}

TEST_F(AlarmActionsTest, ActionAllWithAckAcknowledgesKeepingTheActionText) {
    host.setReply(valueRead("alm_1"), "value=6");
    host.setReply(valueRead("alm_2"), "value=0");

    press(ButtonRecord("1", "ActionAll", "alarm", "ack"));

    EXPECT_TRUE(panel.buttons.empty());
    EXPECT_EQ(host.commands(), (Commands{listQuery, alarmSet("ack", "alm_1"), valueRead("alm_1"),
                                         valueSet("4", "alm_1"), alarmSet("ack", "alm_2"), valueRead("alm_2")}));
}

TEST_F(AlarmActionsTest, ActionAllWithOneCharacterSetsThatCodeWithoutReading) {
    press(ButtonRecord("1", "ActionAll", "alarm", "2"));

    EXPECT_EQ(host.commands(), (Commands{listQuery, alarmSet("2", "alm_1"), valueSet("2", "alm_1"),
                                         alarmSet("2", "alm_2"), valueSet("2", "alm_2")}));
}

struct PassedOnCase {
    std::string name;
    std::string id;
    std::optional<std::string> key;
    bool payload;
};

void PrintTo(const PassedOnCase& row, std::ostream* out) { *out << row.name; }

class AlarmButtonPassedOnTest : public AlarmActionsTest, public testing::WithParamInterface<PassedOnCase> {};

TEST_P(AlarmButtonPassedOnTest, ReachesOnButtonAndSendsNothing) {
    ButtonRecord button("1", GetParam().id, GetParam().key, "ack");
    if (!GetParam().payload) {
        button.withoutPayload();
    }

    press(button);

    EXPECT_EQ(panel.buttons.size(), 1u);
    EXPECT_TRUE(host.commands().empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlarmButtonPassedOnTest,
                         testing::Values(PassedOnCase{"ActionAllWithOtherKey", "ActionAll", "other", true},
                                         PassedOnCase{"ActionAllWithEmptyKey", "ActionAll", "", true},
                                         PassedOnCase{"ActionAllWithoutPayload", "ActionAll", "alarm", false},
                                         PassedOnCase{"OtherId", "Page_1", "alarm", true},
                                         PassedOnCase{"IdsCompareWithCase", "ackall", "alarm", true}),
                         rowName);

TEST_F(AlarmActionsTest, AckAllWithoutPayloadIsTaken) {
    ButtonRecord button("1", "AckAll");
    button.withoutPayload();
    host.setReply(listQuery, std::nullopt);

    press(button);

    EXPECT_TRUE(panel.buttons.empty());
    EXPECT_EQ(host.commands(), Commands{listQuery});
}

// What acknowledging does to a control whose "value" reads as the reply.
struct AcknowledgeCase {
    std::string name;
    std::optional<std::string> reply;
    bool reset;
};

void PrintTo(const AcknowledgeCase& row, std::ostream* out) { *out << row.name; }

class AcknowledgeTest : public AlarmActionsTest, public testing::WithParamInterface<AcknowledgeCase> {};

TEST_P(AcknowledgeTest, ResetsOnlyValuesOutsideZeroAndTwoToFive) {
    host.setReply(listQuery, "alm_1");
    host.setReply(valueRead("alm_1"), GetParam().reply);

    panel.alarmAction("ack");

    Commands expected{listQuery, alarmSet("ack", "alm_1"), valueRead("alm_1")};
    if (GetParam().reset) {
        expected.push_back(valueSet("4", "alm_1"));
    }
    EXPECT_EQ(host.commands(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AcknowledgeTest,
    testing::Values(AcknowledgeCase{"Zero", "value=0", false}, AcknowledgeCase{"One", "value=1", true},
                    AcknowledgeCase{"Two", "value=2", false}, AcknowledgeCase{"Three", "value=3", false},
                    AcknowledgeCase{"Four", "value=4", false}, AcknowledgeCase{"Five", "value=5", false},
                    AcknowledgeCase{"Six", "value=6", true}, AcknowledgeCase{"Large", "value=100", true},
                    AcknowledgeCase{"Negative", "value=-1", true},
                    // An unreadable value reads as "", whose number is 0: kept.
                    AcknowledgeCase{"NoReply", std::nullopt, false},
                    AcknowledgeCase{"OtherProperty", "alarm=1", false}),
    rowName);

// Actions that are neither "ack" nor one character only set "alarm".
struct ActionCase {
    std::string name;
    std::string action;
    Commands expected;
};

void PrintTo(const ActionCase& row, std::ostream* out) { *out << row.name; }

class ActionTextTest : public AlarmActionsTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTextTest, SendsForEachControl) {
    host.setReply(listQuery, "alm_1");
    panel.alarmAction(GetParam().action.c_str());
    EXPECT_EQ(host.commands(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTextTest,
    testing::Values(ActionCase{"TwoCharacters", "12", {listQuery, alarmSet("12", "alm_1")}},
                    ActionCase{"Empty", "", {listQuery, alarmSet("", "alm_1")}},
                    ActionCase{"AckInOtherCase", "ACK", {listQuery, alarmSet("ACK", "alm_1")}},
                    ActionCase{"Digit", "7", {listQuery, alarmSet("7", "alm_1"), valueSet("7", "alm_1")}},
                    // A non-numeric single character has the number 0 (orva_string::toInt).
                    ActionCase{"Letter", "x", {listQuery, alarmSet("x", "alm_1"), valueSet("0", "alm_1")}},
                    ActionCase{"FourActsAsAcknowledge", "4", {listQuery, alarmSet("4", "alm_1"), valueRead("alm_1")}}),
    rowName);

TEST_F(AlarmActionsTest, PanelWithoutAlarmControlsGetsOnlyTheQuery) {
    host.setReply(listQuery, "");
    panel.alarmAction("ack");
    EXPECT_EQ(host.commands(), Commands{listQuery});
}

TEST(AlarmActionsWithoutHost, SendNothingAndStillTakeTheButton) {
    TestPanel panel(nullptr);
    panel.enableAlarmActions();
    const ButtonRecord button("1", "AckAll");

    panel.notify(button.data(), orva_button);

    EXPECT_TRUE(panel.buttons.empty());
}

}  // namespace
