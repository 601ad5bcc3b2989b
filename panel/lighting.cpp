// Studio lighting: GPI switches, status lamps and the 800 ms follow-up checks.
#include <cstddef>
#include <string_view>

#include "panel/internal/panel_table.h"
#include "panel/studio_panel.h"

using orva::detail::decimal;
using orva::detail::lightsPage;

struct StudioPanel::Lighting {
    // One lighting circuit: a GPI output of the lights device and, for the three with a
    // status, the GPI input that reports it and the lamp on panel 3 that shows it.
    struct Circuit {
        int output;
        int StudioPanel::*outputState;
        int input;                 // 0: no status
        int StudioPanel::*status;  // null: no status
        std::string_view lamp;
        std::string_view zeroColour;  // lamp colour while the status is 0
    };
    static constexpr Circuit circuits[] = {
        {13, &StudioPanel::hlOutput, 39, &StudioPanel::hlStatus, "StC_HL_Stat", "black"},
        {14, &StudioPanel::flOutput, 40, &StudioPanel::flStatus, "StC_FL_Stat", "red"},
        {18, &StudioPanel::miniOutput, 41, &StudioPanel::miniStatus, "StC_Mini_Stat", "black"},
        {16, &StudioPanel::ghlStackOutput, 0, nullptr, {}, {}},
        {17, &StudioPanel::ghlAppsOutput, 0, nullptr, {}, {}},
    };
    enum : std::size_t { houseLights, floorLights, miniStudio, galleryStack, galleryApps };

    // A button that switches a circuit with a status unless the status is already at
    // the target, then checks it again when its own timer expires.
    struct CheckedSwitch {
        std::string_view button;
        std::size_t circuit;
        int targetStatus;
        int checkTimer;
    };
    static constexpr CheckedSwitch checkedSwitches[] = {
        {"StC_HL_Off", houseLights, 0, 1}, {"StC_HL_On", houseLights, 1, 2},   {"StC_FL_Off", floorLights, 0, 3},
        {"StC_FL_On", floorLights, 1, 4},  {"StCMS_HL_Off", miniStudio, 0, 5}, {"StCMS_HL_On", miniStudio, 1, 6},
    };

    // Buttons that toggle circuits without a status, in the order they are sent.
    struct Toggle {
        std::string_view button;
        std::size_t first;
        std::size_t second;  // == first for a single circuit
    };
    static constexpr Toggle toggles[] = {
        {"StC_GHL_Stack", galleryStack, galleryStack},
        {"StC_GHL_Apps", galleryApps, galleryApps},
        {"StC_GHL_Both", galleryStack, galleryApps},
    };

    static constexpr int checkPeriodMs = 800;
};

void StudioPanel::handleLightsButton(buttonEvent& event) {
    const std::string_view control = event.idView();
    // A press inverts the panel's record of the output at once (a level of 0 or below
    // counts as off), rather than driving it to a fixed level.
    const auto switchCircuit = [this](const Lighting::Circuit& circuit) {
        int& output = this->*circuit.outputState;
        output = output <= 0 ? 1 : 0;
        gpiSet(lightsDevice, output != 0, circuit.output, true);
    };
    for (const auto& button : Lighting::checkedSwitches) {
        if (control == button.button) {
            const auto& circuit = Lighting::circuits[button.circuit];
            if (this->*circuit.status == button.targetStatus) {
                return;
            }
            switchCircuit(circuit);
            timerStart(button.checkTimer, Lighting::checkPeriodMs);
            return;
        }
    }
    for (const auto& toggle : Lighting::toggles) {
        if (control == toggle.button) {
            switchCircuit(Lighting::circuits[toggle.first]);
            if (toggle.second != toggle.first) {
                switchCircuit(Lighting::circuits[toggle.second]);
            }
            return;
        }
    }
}

// An output revertive replaces the panel's record of it; an input revertive stores the
// status and repaints its lamp, also when the status has not changed. Points without a
// circuit (15, 19, 20) are ignored.
void StudioPanel::handleLightsRevertive(revertiveEvent& event) {
    const int point = event.index();
    for (const auto& circuit : Lighting::circuits) {
        if (point == circuit.output) {
            this->*circuit.outputState = event.state();
            return;
        }
        if (circuit.status != nullptr && point == circuit.input) {
            const int status = event.state();
            this->*circuit.status = status;
            textPutView("colour.background", status != 0 ? std::string_view("white") : circuit.zeroColour,
                        decimal(lightsPage), circuit.lamp);
            return;
        }
    }
}

// The check after a switch: one resend when the status has not reached the target.
// The timer is stopped first and not started again, so a press gives at most one resend.
bool StudioPanel::handleLightingTimer(int timer) {
    for (const auto& check : Lighting::checkedSwitches) {
        if (timer != check.checkTimer) {
            continue;
        }
        timerStop(timer);
        const auto& circuit = Lighting::circuits[check.circuit];
        if (this->*circuit.status != check.targetStatus) {
            // Unlike a press, only an output of exactly 0 counts as off here.
            int& output = this->*circuit.outputState;
            output = output == 0 ? 1 : 0;
            gpiSet(lightsDevice, output != 0, circuit.output, true);
        }
        return true;
    }
    return false;
}

void StudioPanel::onTimer(int32_t timer) {
    if (handleLightingTimer(timer)) {
        return;
    }
    if (timer == layoutTriggerTimer) {
        handleLayoutTriggerTimer();
        return;
    }
    timerStop(timer);
}
