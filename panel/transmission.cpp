// Revertive dispatch, the transmission state and the studio-output display.
#include <string_view>

#include "panel/internal/panel_table.h"
#include "panel/studio_panel.h"

using orva::detail::decimal;
using orva::detail::txPage;

// The first test that matches decides: the TX-state slot, then any point of the
// lighting device, then the studio output, whose index is not compared since only its
// one destination is registered.
int StudioPanel::onRevertive(revertiveEvent& event) {
    const int device = event.device();
    if (device == txStateDevice && event.index() == txStateIndex) {
        handleTxStateRevertive(event);
    } else if (device == lightsDevice) {
        handleLightsRevertive(event);
    } else if (device == studioOutDevice) {
        handleStudioOutRevertive(event);
    }
    return 0;
}

// The state is the slot's text ("0", "1", "2"); the integer state is not used.
void StudioPanel::handleTxStateRevertive(revertiveEvent& event) { txState = orva_string::toInt(event.textView()); }

void StudioPanel::handleStudioOutRevertive(revertiveEvent& event) {
    textPutView("text", event.textView(), decimal(txPage), "Video_to_Line");
}

// The buttons only write the requested state; txState follows when the driver's
// revertive comes back. "Rehearse" toggles off and rehearse, and steps transmission
// back to rehearse; an unknown state writes nothing. "TX" always writes 2.
void StudioPanel::handleTxButton(buttonEvent& event) {
    const std::string_view control = event.idView();
    const char* value = nullptr;
    if (control == "Rehearse") {
        switch (txState) {
        case 0:
        case 2:
            value = "1";
            break;
        case 1:
            value = "0";
            break;
        default:
            break;
        }
    } else if (control == "TX") {
        value = "2";
    }
    if (value != nullptr) {
        infoWriteView(txStateDevice, value, txStateIndex, true);
    }
}
