// Multiviewer layout recall: pick, clear, confirm with its trigger pulse, and reload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/panel/multiviewer_cases.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using ::testing::ElementsAreArray;

class Multiviewer : public PanelFixture, public ::testing::WithParamInterface<MultiviewerCase> {};

TEST_P(Multiviewer, SendsExactly) {
    writeGallery(multiviewerGallery);
    start();
    run(GetParam().steps);
    EXPECT_THAT(takeCommands(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Buttons, Multiviewer, ::testing::ValuesIn(multiviewerCases), rowName);

class MultiviewerTrigger : public PanelFixture {};

// An address of -1000 gives trigger index 0, which timer 7 treats as no trigger.
TEST_F(MultiviewerTrigger, IndexZeroIsNotReset) {
    writeGallery({{"Odd", "-1000"}});
    start();
    run({mv("Layout_1"), mv("Confirm")});
    takeCommands();
    expire(7);
    EXPECT_THAT(takeCommands(), ElementsAreArray({"ET 7"}));
}

// A Confirm during the pulse at index 0 has nothing to end.
TEST_F(MultiviewerTrigger, IndexZeroIsNotEndedByTheNextConfirm) {
    writeGallery({{"Odd", "-1000"}, {"Two up", "2"}});
    start();
    run({mv("Layout_1"), mv("Confirm"), mv("Layout_2")});
    takeCommands();
    run({mv("Confirm")});
    EXPECT_THAT(takeCommands(), ElementsAreArray(confirm(2, 1002)));
}

}  // namespace
}  // namespace panel_test
