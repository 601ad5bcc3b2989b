// StudioPanel: the Studio C operator panel.
//
// One object per call of the exported factory. Its constructor runs the whole start-up
// (five panels prepared, menu and home page shown, workstation title, device lookups,
// unused controls disabled, layout gallery loaded, device state registered and polled),
// so the host receives the first commands before the factory returns. The destructor
// unregisters from the devices found at start-up; the base then sends "AS".
//
// Panels: 20 is the menu, always shown; pages 1 (home), 2 (transmission), 3 (lighting)
// and 4 (multiviewer) are shown one at a time, each in the panel of its own number.
//
// Ownership: `host` belongs to the host and is never deleted here. Every event view and
// its record are valid only during the handler call; handlers keep orva_string copies.
//
// Threads: the host's only. Every handler runs inside the host's notify call and sends
// its commands as synchronous calls back into the host; none of them deletes the panel.
#pragma once

#include <cstdint>

#include "framework/event_views.h"
#include "framework/orva_script_helper.h"
#include "hostlib/orva_string.h"

class StudioPanel : public orva_script_helper {
public:
    // Gallery positions Layout_1 to Layout_20; position 0 exists and always holds 0.
    static constexpr int maxLayouts = 20;
    // Confirming a layout writes "1" at its trigger index; this timer writes "0" back.
    static constexpr int layoutTriggerTimer = 7;
    static constexpr int layoutTriggerPeriodMs = 500;

    // `host` may be null (then nothing is sent and no device is found); `path` is the
    // panel folder put before the panel file names (null reads as "").
    StudioPanel(orva_client_callback* host, const char* path);
    ~StudioPanel() override;

    // Routes by panel: 20 menu, 2 transmission, 3 lighting, 4 multiviewer; any other
    // panel's buttons (the home page 1 among them) are dropped.
    void onButton(buttonEvent& event) override;
    // The transmission-state slot first, then the lighting device, then the studio
    // output. Always returns 0.
    int onRevertive(revertiveEvent& event) override;
    // "myParam", "instance", "return", "_events", "_commands"; empty means no reply.
    orva_string onParentMessage(parentEvent& event) override;
    // Timers 1 to 6: lighting checks; 7: layout trigger reset; any other is only stopped.
    void onTimer(int32_t timer) override;

private:
    // The lighting circuit and switch tables (lighting.cpp).
    struct Lighting;

    void handleMenuButton(buttonEvent& event);
    void handleTxButton(buttonEvent& event);
    void handleLightsButton(buttonEvent& event);
    void handleMultiviewerButton(buttonEvent& event);

    void handleTxStateRevertive(revertiveEvent& event);
    void handleStudioOutRevertive(revertiveEvent& event);
    void handleLightsRevertive(revertiveEvent& event);
    // Timers 1 to 6; false for any other number, which the caller handles.
    bool handleLightingTimer(int timer);
    void handleLayoutTriggerTimer();

    void writeWorkstationTitle();
    // Reads the gallery "stc_mv_layout.gallery" into layoutAddress and labels, enables
    // or disables Layout_1 to Layout_20 of panel 4. An empty gallery changes nothing;
    // a short one leaves the positions after its last child as they were.
    void loadGallery();
    void unhighlightLayout();
    void dropLayoutPick();
    // Writes "0" at pendingTrigger (nothing when it is 0): the end of a trigger pulse.
    void endTriggerPulse();

    // State. Every int is 0 until start-up or a revertive sets it; a device or index of
    // 0 means the lookup found nothing.
    orva_string myParam;                     // set by the parent with "myParam", read with "return"
    orva_string instance;                    // set by the parent with "instance"; nothing reads it
    int currentPage = 0;                     // the page shown beside the menu: 1 after start-up
    int layoutAddress[maxLayouts + 1] = {};  // the gallery's "addr" per position
    int txState = 0;                         // 0 off, 1 rehearse, 2 transmission, as last reported
    int txStateDevice = 0;
    int txStateIndex = 0;
    int studioOutDevice = 0;
    int studioOutIndex = 0;
    int lightsDevice = 0;
    int hlStatus = 0;        // GPI input 39, lamp "StC_HL_Stat"
    int hlOutput = 0;        // GPI output 13
    int flStatus = 0;        // GPI input 40, lamp "StC_FL_Stat"
    int flOutput = 0;        // GPI output 14
    int ghlStackOutput = 0;  // GPI output 16
    int ghlAppsOutput = 0;   // GPI output 17
    int miniStatus = 0;      // GPI input 41, lamp "StC_Mini_Stat"
    int miniOutput = 0;      // GPI output 18
    int umdDevice = 0;
    int selectedLayout = 0;       // the picked gallery position, 0 for none
    int pendingTrigger = 0;       // UMD index written by the last Confirm
    bool layoutSelected = false;  // a pick waits for Confirm or ClearSelection
    bool triggerPulsing = false;  // pendingTrigger reads "1" until timer 7 expires
};
