// The multiviewer layout gallery: addresses and button labels from the configuration.
#include "hostlib/orva_config.h"
#include "panel/internal/panel_table.h"
#include "panel/studio_panel.h"

using orva::detail::decimal;
using orva::detail::layoutButton;
using orva::detail::multiviewerPage;

// The reader is constructed before the cache is cleared, and reads its file only at its
// first use (isChildValid), so a "Reload" after the file was edited shows the new labels
// at once.
void StudioPanel::loadGallery() {
    orva_config gallery("stc_mv_layout.gallery");
    orva_config::clearCache();
    if (!gallery.isChildValid()) {
        return;
    }
    const auto page = decimal(multiviewerPage);
    for (int layout = 1; layout <= maxLayouts; ++layout) {
        // The address is kept even for a position without a name.
        layoutAddress[layout] = gallery.childAttr("addr").toInt();
        const orva_string name = gallery.childAttr("name");
        const auto button = layoutButton(layout);
        if (!name.isEmpty()) {
            textPutView("text", name.view(), page, button);
            controlEnableView(page, button);
        } else {
            textPutView("text", "- - -", page, button);
            controlDisableView(page, button);
        }
        gallery.nextChild();
        if (!gallery.isChildValid()) {
            return;
        }
    }
}
