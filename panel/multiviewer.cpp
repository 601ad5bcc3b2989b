// Multiviewer layout recall: pick, clear, confirm with a trigger pulse, and reload.
#include <climits>
#include <string_view>

#include "panel/internal/panel_table.h"
#include "panel/studio_panel.h"

using orva::detail::decimal;
using orva::detail::layoutButton;
using orva::detail::multiviewerPage;

namespace {

// A layout's trigger index on the UMD driver is its gallery address plus 1000. An
// address near INT_MAX (a huge "addr" saturates when read) gives INT_MAX rather than
// overflowing.
constexpr int triggerOffset = 1000;
int triggerIndex(int address) { return address > INT_MAX - triggerOffset ? INT_MAX : address + triggerOffset; }

}  // namespace

// "Layout_n" picks gallery position n (0 to 20; any other number is ignored, leaving the
// pick as it was), "ClearSelection" drops the pick, "Confirm" sends the trigger pulse for
// it, and "Reload" drops it and reads the gallery again.
void StudioPanel::handleMultiviewerButton(buttonEvent& event) {
    const std::string_view control = event.idView();
    const auto page = decimal(multiviewerPage);
    if (control.starts_with("Layout_")) {
        const int layout = orva_string::firstInt(control);
        if (layout < 0 || layout > maxLayouts) {
            return;
        }
        if (layoutSelected) {
            unhighlightLayout();
        }
        selectedLayout = layout;
        textPutView("statesheet", "ZRSourceSelected", page, layoutButton(selectedLayout));
        layoutSelected = true;
        controlEnableView(page, "ClearSelection");
        controlEnableView(page, "Confirm");
    } else if (control == "ClearSelection") {
        if (layoutSelected) {
            dropLayoutPick();
        }
    } else if (control == "Confirm") {
        if (layoutSelected) {
            // The pulse still running ends first, so that every layout's trigger goes
            // back to "0" and its next Confirm is a new edge.
            if (triggerPulsing) {
                endTriggerPulse();
            }
            pendingTrigger = triggerIndex(layoutAddress[selectedLayout]);
            infoWriteView(umdDevice, "1", pendingTrigger, true);
            dropLayoutPick();
            timerStart(layoutTriggerTimer, layoutTriggerPeriodMs);
            triggerPulsing = true;
        }
    } else if (control == "Reload") {
        if (layoutSelected) {
            dropLayoutPick();
        }
        loadGallery();
    }
}

// Ends the pulse of the last Confirm (a Confirm before the expiry has already ended the
// earlier one). A repeated expiry writes "0" at the same index again.
void StudioPanel::handleLayoutTriggerTimer() {
    timerStop(layoutTriggerTimer);
    endTriggerPulse();
}

// Index 0 is no trigger: nothing is written for it.
void StudioPanel::endTriggerPulse() {
    triggerPulsing = false;
    if (pendingTrigger != 0) {
        infoWriteView(umdDevice, "0", pendingTrigger, true);
    }
}

void StudioPanel::unhighlightLayout() {
    textPutView("statesheet", "ZRSourceDeselected", decimal(multiviewerPage), layoutButton(selectedLayout));
}

void StudioPanel::dropLayoutPick() {
    unhighlightLayout();
    layoutSelected = false;
    selectedLayout = 0;
    controlDisableView(decimal(multiviewerPage), "ClearSelection");
    controlDisableView(decimal(multiviewerPage), "Confirm");
}
