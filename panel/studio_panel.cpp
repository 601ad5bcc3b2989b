// StudioPanel start-up and teardown.
#include "panel/studio_panel.h"

#include "hostlib/orva_config.h"
#include "panel/internal/panel_table.h"

using orva::detail::decimal;
using orva::detail::homePage;
using orva::detail::lightsPage;
using orva::detail::menuFile;
using orva::detail::menuPanel;
using orva::detail::multiviewerPage;
using orva::detail::pageButton;
using orva::detail::pageFile;
using orva::detail::txPage;

namespace {

// Controls the page files carry that this panel never uses; they stay disabled.
constexpr const char* unusedLightsControls[] = {"StA_HL_Off", "StA_HL_On",   "StA_FL_Off",
                                                "StA_FL_On",  "StA_HL_Stat", "StA_FL_Stat"};
constexpr const char* unusedTxControls[] = {"Bars", "Tone"};

// The GPI points of the lighting device: outputs 13 to 20, inputs 39 to 41.
constexpr int firstLightsOutput = 13;
constexpr int lastLightsOutput = 20;
constexpr int firstLightsInput = 39;
constexpr int lastLightsInput = 41;

}  // namespace

StudioPanel::StudioPanel(orva_client_callback* hostCallback, const char* path)
    : orva_script_helper(hostCallback, path) {
    panelInitView(decimal(menuPanel), menuFile, {});
    for (int page = homePage; page <= multiviewerPage; ++page) {
        panelInitView(decimal(page), pageFile(page), {});
    }
    textPutView("statesheet", "ZRSourceSelected", decimal(menuPanel), pageButton(homePage));
    currentPage = homePage;

    writeWorkstationTitle();

    getDevice("StC TX State", &txStateDevice, &txStateIndex);
    getDevice("StC UMD Driver", &umdDevice, nullptr);
    getDevice("StC Studio Out", &studioOutDevice, &studioOutIndex);
    for (const char* control : unusedLightsControls) {
        controlDisableView(decimal(lightsPage), control);
    }
    getDevice("Studio C Floor House Lights", &lightsDevice, nullptr);

    loadGallery();
    // Nothing is picked yet, so there is nothing to confirm or clear.
    controlDisableView(decimal(multiviewerPage), "Confirm");
    controlDisableView(decimal(multiviewerPage), "ClearSelection");
    selectedLayout = 0;
    layoutSelected = false;
    pendingTrigger = 0;

    panelShowView(decimal(menuPanel), menuFile, {});
    panelShowView(decimal(homePage), pageFile(homePage), {});

    if (txStateDevice != 0 && txStateIndex != 0) {
        infoRegister(txStateDevice, txStateIndex, txStateIndex, false);
    }
    if (lightsDevice != 0) {
        gpiRegister(lightsDevice, firstLightsOutput, lastLightsOutput, false);
        gpiRegister(lightsDevice, firstLightsInput, lastLightsInput, true);
    }
    if (studioOutDevice != 0) {
        routerRegister(studioOutDevice, studioOutIndex, studioOutIndex, false);
    }

    // The answers come back later as revertives and set the state shown.
    if (txStateDevice != 0 && txStateIndex != 0) {
        infoPoll(txStateDevice, txStateIndex, txStateIndex);
    }
    if (lightsDevice != 0) {
        gpiPoll(lightsDevice, firstLightsOutput, lastLightsInput);
    }
    if (studioOutDevice != 0) {
        routerPoll(studioOutDevice, studioOutIndex, studioOutIndex);
    }

    for (const char* control : unusedTxControls) {
        controlDisableView(decimal(txPage), control);
    }
}

StudioPanel::~StudioPanel() {
    // The TX-state index is not tested: a device found with index 0 was never
    // registered, and is unregistered all the same.
    if (txStateDevice != 0) {
        infoUnregister(txStateDevice);
    }
    if (lightsDevice != 0) {
        gpiUnregister(lightsDevice);
    }
    if (studioOutDevice != 0) {
        routerUnregister(studioOutDevice);
    }
}

// "Workstation 3 - Gallery desk" on the home page's "WS_ID", from CC_WORKSTATION and the
// entry "workstations.3". A missing entry or name still gives "Workstation 3 - ".
void StudioPanel::writeWorkstationTitle() {
    const int workstation = workstationNumber();
    orva_string title = orva_string("Workstation %1").arg(workstation);
    const orva_config entry(orva_string("workstations.%1").arg(workstation));
    title += " - ";
    title += entry.attr("name");
    textPutView("text", title.view(), decimal(homePage), "WS_ID");
}
