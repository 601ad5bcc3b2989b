#include "host/ember/studio_tree.h"

#include <gtest/gtest.h>

#include "ember/glow_text.h"
#include "tests/host/ember/studio_tree_cases.h"
#include "tests/support/row_name.h"

namespace orva::host::emberplus::test {
namespace {

using glow::Path;

std::vector<std::string> texts(const TreeOutput& out) { return messageTexts(out); }

class StudioTreeTest : public testing::TestWithParam<StudioTreeCase> {};

TEST_P(StudioTreeTest, AnswersAndCarriesOut) {
    const StudioTreeCase& row = GetParam();
    StudioTree tree(smallStudio(), smallIdentity());
    TreeOutput out;
    StudioDouble studio(tree, out);
    for (const Message& message : row.messages) {
        out = {};
        tree.request(message.connection, message.root, studio, out);
    }
    EXPECT_EQ(studio.operations, row.operations);
    EXPECT_EQ(texts(out), row.answers);
    EXPECT_EQ(out.traced, row.traced);
}

INSTANTIATE_TEST_SUITE_P(Table, StudioTreeTest, testing::ValuesIn(studioTreeCases()), rowName);

TEST(StudioTreeChanges, AFirstWrittenEntryTakesTheNextNumberWholeThenByValue) {
    StudioTree tree(smallStudio(), smallIdentity());
    TreeOutput out;
    StudioDouble studio(tree, out);
    tree.request(1, listing({3}), studio, out);
    out = {};
    tree.changed(Revertive{102, 1005, 0, "1"}, out);
    tree.changed(Revertive{102, 1005, 0, "0"}, out);
    tree.changed(Revertive{102, 1001, 0, "1"}, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{
                              "1: elements[Parameter 3.2 {identifier=\"entry2\" description=\"slot 1005 of info "
                              "driver 102 \\\"UMD\\\" (the latest text written)\" value=\"1\" access=1 type=3}]",
                              "1: elements[Parameter 3.2 {value=\"0\"}]", "1: elements[Parameter 3.1 {value=\"1\"}]"}));
    out = {};
    tree.request(1, listing({3, 2}), studio, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{
                              "1: elements[Parameter 3.2 {identifier=\"entry2\" description=\"slot 1005 of info "
                              "driver 102 \\\"UMD\\\" (the latest text written)\" value=\"0\" access=1 type=3}]"}));
}

// Listeners of the root and of the device's node hear of it; one of another element
// does not; a repeated state is no change.
TEST(StudioTreeChanges, OnlineFollowsTheDevice) {
    StudioTree tree(smallStudio(), smallIdentity());
    TreeOutput out;
    StudioDouble studio(tree, out);
    tree.request(1, listing({}), studio, out);
    tree.request(2, listing({4}), studio, out);
    tree.request(3, listing({1}), studio, out);
    out = {};
    tree.setOnline(301, false, out);
    tree.setOnline(301, false, out);
    const std::string away = "elements[Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=false}]";
    EXPECT_EQ(texts(out), (std::vector<std::string>{"1: " + away, "2: " + away}));
    out = {};
    tree.request(1, listing({}), studio, out);
    EXPECT_NE(texts(out).at(0).find("Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=false}"),
              std::string::npos);
    out = {};
    tree.setOnline(301, true, out);
    tree.setOnline(999, false, out);
    const std::string back = "elements[Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=true}]";
    EXPECT_EQ(texts(out), (std::vector<std::string>{"1: " + back, "2: " + back}));
}

// A change for many listeners is framed once: each gets the same buffer.
TEST(StudioTreeChanges, EveryListenerGetsTheOneFramedBuffer) {
    StudioTree tree(smallStudio(), smallIdentity());
    TreeOutput out;
    StudioDouble studio(tree, out);
    for (int connection = 1; connection <= 3; ++connection) {
        tree.request(connection, listing({1, 1}), studio, out);
    }
    out = {};
    tree.changed(Revertive{201, 12, 2, ""}, out);
    ASSERT_EQ(out.messages.size(), 3u);
    for (const Outgoing& each : out.messages) {
        EXPECT_EQ(each.framed.get(), out.messages.front().framed.get());
    }
    EXPECT_EQ(texts(out).back(), "3: elements[Matrix 1.1 connections[12<-2]]");
}

TEST(StudioTreeChanges, AGoneConnectionGetsNothing) {
    StudioTree tree(smallStudio(), smallIdentity());
    TreeOutput out;
    StudioDouble studio(tree, out);
    tree.request(1, listing({4}), studio, out);
    tree.disconnected(1);
    out = {};
    tree.changed(Revertive{301, 2, 1, ""}, out);
    EXPECT_TRUE(out.messages.empty());
}

}  // namespace
}  // namespace orva::host::emberplus::test
