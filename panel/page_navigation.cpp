// Button routing by panel, and the menu's page switch.
#include "panel/internal/panel_table.h"
#include "panel/studio_panel.h"

using orva::detail::decimal;
using orva::detail::lightsPage;
using orva::detail::menuPanel;
using orva::detail::multiviewerPage;
using orva::detail::pageButton;
using orva::detail::pageFile;
using orva::detail::txPage;

void StudioPanel::onButton(buttonEvent& event) {
    const orva_string panel = event.panel();
    if (panel == menuPanel) {
        handleMenuButton(event);
    } else if (panel == txPage) {
        handleTxButton(event);
    } else if (panel == lightsPage) {
        handleLightsButton(event);
    } else if (panel == multiviewerPage) {
        handleMultiviewerButton(event);
    }
}

// "Page_n" removes the page shown, then shows page n, moving the menu's mark with it. A
// number outside 1 to 4 shows no panel but still becomes the current page, so the next
// switch removes that (empty) panel number.
void StudioPanel::handleMenuButton(buttonEvent& event) {
    const orva_string control = event.id();
    if (!control.startsWith("Page_")) {
        return;
    }
    const int page = control.firstInt();
    if (page == currentPage) {
        return;
    }
    panelRemove(decimal(currentPage));
    textPut("statesheet", "ZRSourceDeselected", decimal(menuPanel),
            pageButton(currentPage));
    if (const char* file = pageFile(page)) {
        panelShow(decimal(page), file, orva_string());
    }
    currentPage = page;
    textPut("statesheet", "ZRSourceSelected", decimal(menuPanel), pageButton(page));
}
