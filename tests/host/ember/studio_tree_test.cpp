#include "host/ember/studio_tree.h"

#include <gtest/gtest.h>

#include "ember/glow_text.h"
#include "tests/host/ember/studio_tree_cases.h"
#include "tests/support/row_name.h"

namespace orva::host::emberplus::test {
namespace {

using glow::Path;

std::vector<std::string> texts(const std::vector<Outgoing>& out) {
    std::vector<std::string> shown;
    for (const Outgoing& each : out) {
        shown.push_back(std::to_string(each.connection) + ": " + glow::toText(each.root));
    }
    return shown;
}

class StudioTreeTest : public testing::TestWithParam<StudioTreeCase> {};

TEST_P(StudioTreeTest, AnswersAndCarriesOut) {
    const StudioTreeCase& row = GetParam();
    StudioTree tree(smallStudio());
    std::vector<Outgoing> out;
    StudioDouble studio(tree, out);
    for (const Message& message : row.messages) {
        out.clear();
        tree.request(message.connection, message.root, studio, out);
    }
    EXPECT_EQ(studio.operations, row.operations);
    EXPECT_EQ(texts(out), row.answers);
}

INSTANTIATE_TEST_SUITE_P(Table, StudioTreeTest, testing::ValuesIn(studioTreeCases()), rowName);

TEST(StudioTreeChanges, AFirstWrittenSlotIsAnnouncedWholeThenByValue) {
    StudioTree tree(smallStudio());
    std::vector<Outgoing> out;
    StudioDouble studio(tree, out);
    tree.request(1, listing({3}), studio, out);
    out.clear();
    tree.changed(Revertive{102, 1005, 0, "1"}, out);
    tree.changed(Revertive{102, 1005, 0, "0"}, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{
                              "1: elements[Parameter 3.1005 {identifier=\"text1005\" value=\"1\" access=1 type=3}]",
                              "1: elements[Parameter 3.1005 {value=\"0\"}]"}));
    out.clear();
    tree.request(1, setValue({3, 1005}, std::string("x")), studio, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{
                              "1: elements[Parameter 3.1005 {identifier=\"text1005\" value=\"0\" access=1 type=3}]"}));
}

TEST(StudioTreeChanges, AGoneConnectionGetsNothing) {
    StudioTree tree(smallStudio());
    std::vector<Outgoing> out;
    StudioDouble studio(tree, out);
    tree.request(1, listing({4}), studio, out);
    tree.disconnected(1);
    out.clear();
    tree.changed(Revertive{301, 2, 1, ""}, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace orva::host::emberplus::test
