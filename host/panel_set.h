// PanelSet: the state of the host's panels.
//
// It holds the panels by their number text ("20"): "PI" prepares one from a file
// (again from scratch when it was prepared before), "PS" shows it, "PR" takes it off
// the screen; a shown panel keeps what was set on its controls. Every operation on a
// panel that was never prepared, or on a control the panel file lacks, is refused with
// a Failure naming the panel and the control. Host thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "host/panel_file.h"

namespace orva::host {

struct ControlState {
    const ControlDefinition* definition;
    Properties properties;
    bool enabled = true;
};

class PanelSet {
public:
    explicit PanelSet(StateSheets sheets) : sheets_(std::move(sheets)) {}
    // A control's state points at its definition in the panel's file.
    PanelSet(const PanelSet&) = delete;
    PanelSet& operator=(const PanelSet&) = delete;

    void setStateSheets(StateSheets sheets) { sheets_ = std::move(sheets); }

    Failure prepare(std::string_view panel, std::string_view path);
    Failure show(std::string_view panel, std::string_view path);
    Failure remove(std::string_view panel);
    Failure setProperty(std::string_view panel, std::string_view control, std::string_view property,
                        std::string_view value);
    Failure setEnabled(std::string_view panel, std::string_view control, bool enabled);

    // "text=Home" for a property (empty value when never set); for "all" every property
    // as name=value joined by ",", in name order.
    Failure propertyReply(std::string_view panel, std::string_view control, std::string_view property,
                          std::string& reply) const;
    // Ids of the panel's controls that begin with the filter, in file order, joined by ",".
    Failure controlsStartingWith(std::string_view panel, std::string_view filter, std::string& ids) const;

    bool isPrepared(std::string_view panel) const { return panels_.contains(panel); }
    bool isShown(std::string_view panel) const;
    // Null when the panel or the control does not exist.
    const ControlState* control(std::string_view panel, std::string_view id) const;
    // A prepared panel's file (its size, and its controls in file order) and the path
    // it was read from; null and "" for a panel never prepared.
    const PanelFile* file(std::string_view panel) const;
    std::string path(std::string_view panel) const;
    // The panel as text: a heading, then one line per control with its text, colours,
    // state sheet and enabled state:
    //   panel 3 "panels/HouseLights.orva_ui" 800x480 shown
    //     StC_FL_Stat  lamp    text="Floor" colour=red/white statesheet=- enabled
    Failure render(std::string_view panel, std::string& text) const;
    // Every prepared panel's number, "4" before "20".
    std::vector<std::string> panelNumbers() const;
    // The shown ones among them.
    std::vector<std::string> shownPanels() const;
    // The ids of a prepared panel's controls in file order; none for another panel.
    std::vector<std::string> controlIds(std::string_view panel) const;

private:
    struct Panel {
        std::string path;
        PanelFile file;
        std::map<std::string, ControlState, std::less<>> controls;
        bool shown = false;
    };

    ControlState* editable(std::string_view panel, std::string_view control);
    // Why control() finds nothing for these names.
    std::string missing(std::string_view panel, std::string_view control) const;

    StateSheets sheets_;
    std::map<std::string, Panel, std::less<>> panels_;
};

}  // namespace orva::host
