// The panel's events allocate nothing: every button, revertive and timer event runs
// without one heap allocation, and a parent round trip (message, reply, hand-back)
// allocates exactly one, the reply buffer the interface hands to the host. Counted by
// the counting allocator around the panel's notify alone; the recording host's own
// bookkeeping is not counted. Each row also says how many commands the event sends, so
// an event that was dropped cannot pass for one that allocates nothing.
//
// Not here: "Reload" on the multiviewer page, which reads the gallery file again as
// start-up does; reading the configuration allocates.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "interface/host_records.h"
#include "interface/orva_interface.h"
#include "panel/factory.h"
#include "tests/panel/panel_fixture.h"
#include "tests/panel/panel_steps.h"
#include "tests/panel/studio_setup.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/row_name.h"

namespace panel_test {
namespace {

using orva::interface::ButtonRecord;
using orva::interface::RevertiveRecord;

// The recording host, with its own allocations left uncounted.
class UncountedHost : public orva_client_callback {
public:
    explicit UncountedHost(orva::testing::TestHost& host) : host_(host) {}
    intptr_t notify(intptr_t data, int32_t type) override {
        const orva::counting::uncounted notCounted;
        return host_.notify(data, type);
    }

private:
    orva::testing::TestHost& host_;
};

struct AllocationCase {
    std::string name;
    std::vector<Step> before;  // brings the panel into the state the event needs
    Step event;
    std::size_t allocations;
    std::size_t commands;  // sent by the event
};

void PrintTo(const AllocationCase& row, std::ostream* out) { *out << row.name; }

const std::string longText = "Cam 1's view from the far end of the gallery, long enough for the heap";
// Thirty parts, 150 characters: a key with parts but still a value.
const std::string dottedParts = [] {
    std::string parts;
    for (int i = 0; i < 30; ++i) {
        parts += ".part";
    }
    return parts;
}();

const std::vector<AllocationCase> allocationCases = {
    // Buttons.
    {"PageSwitch", {}, pressOn("20", "Page_3"), 0, 4},
    {"PageSwitchBack", {pressOn("20", "Page_4")}, pressOn("20", "Page_1"), 0, 4},
    {"PageWithoutFile", {}, pressOn("20", "Page_9"), 0, 3},
    {"PageAlreadyShown", {}, pressOn("20", "Page_1"), 0, 0},
    {"MenuOtherControl", {}, pressOn("20", "Heading"), 0, 0},
    {"LayoutPick", {}, pressOn("4", "Layout_2"), 0, 3},
    {"LayoutRepick", {pressOn("4", "Layout_1")}, pressOn("4", "Layout_12"), 0, 4},
    {"LayoutOutOfRange", {}, pressOn("4", "Layout_21"), 0, 0},
    {"ClearSelection", {pressOn("4", "Layout_1")}, pressOn("4", "ClearSelection"), 0, 3},
    {"Confirm", {pressOn("4", "Layout_3")}, pressOn("4", "Confirm"), 0, 5},
    {"Rehearse", {}, pressOn("2", "Rehearse"), 0, 1},
    {"Transmission", {}, pressOn("2", "TX"), 0, 1},
    {"CheckedLightSwitch", {}, pressOn("3", "StC_FL_On"), 0, 2},
    {"LightSwitchAlreadyAtTarget", {}, pressOn("3", "StC_FL_Off"), 0, 0},
    {"LightToggleOfTwoCircuits", {}, pressOn("3", "StC_GHL_Both"), 0, 2},
    {"LongControlId", {}, pressOn("3", longText), 0, 0},
    {"HomePage", {}, pressOn("1", "WS_ID"), 0, 0},
    {"LongPanelId", {}, pressOn(longText, "Page_2"), 0, 0},
    // Revertives.
    {"TransmissionState", {}, revertiveOf(txDevice, txIndex, 0, "2"), 0, 0},
    {"LampStatusOn", {}, revertiveOf(lightsDevice, 39, 1), 0, 1},
    {"LampStatusOff", {}, revertiveOf(lightsDevice, 40, 0), 0, 1},
    {"LightsOutput", {}, revertiveOf(lightsDevice, 14, 1), 0, 0},
    {"StudioOutput", {}, revertiveOf(studioOutDevice, studioOutIndex, 0, "CAM 1"), 0, 1},
    {"StudioOutputLongTextWithQuote", {}, revertiveOf(studioOutDevice, studioOutIndex, 0, longText), 0, 1},
    {"UnknownDevice", {}, revertiveOf(999, 1, 1, longText), 0, 0},
    // Timers.
    {"LightingCheckResends", {pressOn("3", "StC_FL_On")}, expiryOf(4), 0, 2},
    {"LayoutTriggerReset", {pressOn("4", "Layout_3"), pressOn("4", "Confirm")}, expiryOf(7), 0, 2},
    {"UnknownTimer", {}, expiryOf(9), 0, 1},
    // Parent round trips: the reply buffer is the one allocation.
    {"ReturnAll", {parentSays("myParam=desk")}, parentSays("return=all"), 1, 0},
    {"ReturnMyParam", {parentSays("myParam=desk")}, parentSays("return=myParam"), 1, 0},
    {"ReturnAllWhileEmpty", {}, parentSays("return=all"), 1, 0},
    {"Events", {}, parentSays("_events"), 1, 0},
    {"Commands", {}, parentSays("_commands"), 1, 0},
    {"UnknownKeyAnswersNothing", {}, parentSays("volume=11"), 0, 0},
    // A parent's text of any length is read where it lies.
    {"LongUnknownKeyAnswersNothing", {}, parentSays("volume=" + longText + longText), 0, 0},
    {"ReturnAllAfterLongParts", {parentSays("myParam=desk")}, parentSays("return" + dottedParts + "=all"), 1, 0},
};

class EventAllocationsTest : public PanelFixture, public testing::WithParamInterface<AllocationCase> {
protected:
    EventAllocationsTest() : uncountedHost_(host) {
        writeGallery({{"Quad split", "1"}, {"Cameras 1-4", "2"}, {"Cameras 5-8", "3"}});
        panel_ = load_orva_client_script(&uncountedHost_, "");
    }
    // The panel goes first: it sends its teardown to the wrapper.
    ~EventAllocationsTest() override { delete panel_; }

    void runOnPanel(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            orva::testing::deliverEvent(panel_, step);
        }
    }

    // Delivers the step as the host does, counting the allocations of the panel's
    // notify calls only: the record is built before and the reply read after.
    std::size_t allocationsOf(const Step& step) {
        using namespace orva::testing;
        if (const auto* button = std::get_if<Button>(&step)) {
            const ButtonRecord record(button->panel, button->control);
            return counted([&] { panel_->notify(record.data(), orva_button); });
        }
        if (const auto* revertive = std::get_if<Revertive>(&step)) {
            const RevertiveRecord record(revertive->device, revertive->index, revertive->state, revertive->text);
            return counted([&] { panel_->notify(record.data(), orva_revertive); });
        }
        if (const auto* expiry = std::get_if<TimerExpiry>(&step)) {
            return counted([&] { panel_->notify(expiry->timer, orva_timer); });
        }
        const auto& parent = std::get<Parent>(step);
        return counted([&] {
            const intptr_t reply = panel_->notify(reinterpret_cast<intptr_t>(parent.text.c_str()), orva_parent);
            panel_->notify(reply, orva_release);
        });
    }

    orva_client_callback* panel_ = nullptr;

    template <class Call>
    static std::size_t counted(Call call) {
        const std::size_t before = orva::counting::allocations();
        call();
        return orva::counting::allocations() - before;
    }

private:
    UncountedHost uncountedHost_;
};

TEST_P(EventAllocationsTest, AllocatesOnlyTheParentReply) {
    const AllocationCase& row = GetParam();
    ASSERT_NE(panel_, nullptr);
    runOnPanel(row.before);
    takeCommands();

    EXPECT_EQ(allocationsOf(row.event), row.allocations);
    EXPECT_EQ(takeCommands().size(), row.commands);
}

INSTANTIATE_TEST_SUITE_P(Events, EventAllocationsTest, testing::ValuesIn(allocationCases), rowName);

}  // namespace
}  // namespace panel_test
