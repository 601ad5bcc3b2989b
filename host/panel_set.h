// PanelSet: the state of the host's panels.
//
// It holds the panels by their number text ("20"): "PI" prepares one from a file
// (again from scratch when it was prepared before), "PS" shows it, "PR" takes it off
// the screen; a shown panel keeps what was set on its controls. Every operation on a
// panel that was never prepared, or on a control the panel file lacks, is refused with
// a Failure naming the panel and the control. Host thread only.
#pragma once

#include <map>
#include <string>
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

    Failure prepare(const std::string& panel, const std::string& path);
    Failure show(const std::string& panel, const std::string& path);
    Failure remove(const std::string& panel);
    Failure setProperty(const std::string& panel, const std::string& control, const std::string& property,
                        const std::string& value);
    Failure setEnabled(const std::string& panel, const std::string& control, bool enabled);

    // "text=Home" for a property (empty value when never set); for "all" every property
    // as name=value joined by ",", in name order.
    Failure propertyReply(const std::string& panel, const std::string& control, const std::string& property,
                          std::string& reply) const;
    // Ids of the panel's controls that begin with the filter, in file order, joined by ",".
    Failure controlsStartingWith(const std::string& panel, const std::string& filter, std::string& ids) const;

    bool isPrepared(const std::string& panel) const { return panels_.contains(panel); }
    bool isShown(const std::string& panel) const;
    // Null when the panel or the control does not exist.
    const ControlState* control(const std::string& panel, const std::string& id) const;
    // The panel as text: a heading, then one line per control with its text, colours,
    // state sheet and enabled state:
    //   panel 3 "panels/HouseLights.orva_ui" 800x480 shown
    //     StC_FL_Stat  lamp    text="Floor" colour=red/white statesheet=- enabled
    Failure render(const std::string& panel, std::string& text) const;
    // Every prepared panel's number, "4" before "20".
    std::vector<std::string> panelNumbers() const;
    // The shown ones among them.
    std::vector<std::string> shownPanels() const;
    // The ids of a prepared panel's controls in file order; none for another panel.
    std::vector<std::string> controlIds(const std::string& panel) const;

private:
    struct Panel {
        std::string path;
        PanelFile file;
        std::map<std::string, ControlState> controls;
        bool shown = false;
    };

    ControlState* editable(const std::string& panel, const std::string& control);
    // Why control() finds nothing for these names.
    std::string missing(const std::string& panel, const std::string& control) const;

    StateSheets sheets_;
    std::map<std::string, Panel> panels_;
};

}  // namespace orva::host
