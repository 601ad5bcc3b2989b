// Button routing by panel, and the menu's page switch.
#include <string_view>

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
    const std::string_view panel = event.panelView();
    if (panel == decimal(menuPanel)) {
        handleMenuButton(event);
    } else if (panel == decimal(txPage)) {
        handleTxButton(event);
    } else if (panel == decimal(lightsPage)) {
        handleLightsButton(event);
    } else if (panel == decimal(multiviewerPage)) {
        handleMultiviewerButton(event);
    }
}

// "Page_n" removes the page shown, then shows page n, moving the menu's mark with it. A
// number outside 1 to 4 shows no panel but still becomes the current page, so the next
// switch removes that (empty) panel number.
void StudioPanel::handleMenuButton(buttonEvent& event) {
    const std::string_view control = event.idView();
    if (!control.starts_with("Page_")) {
        return;
    }
    const int page = orva_string::firstInt(control);
    if (page == currentPage) {
        return;
    }
    panelRemoveView(decimal(currentPage));
    textPutView("statesheet", "ZRSourceDeselected", decimal(menuPanel), pageButton(currentPage));
    if (const char* file = pageFile(page)) {
        panelShowView(decimal(page), file, {});
    }
    currentPage = page;
    textPutView("statesheet", "ZRSourceSelected", decimal(menuPanel), pageButton(page));
}
