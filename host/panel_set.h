// PanelSet: the state of the host's panels.
//
// It holds the panels by their number text ("20"): "PI" prepares one from a file
// (again from scratch when it was prepared before), "PS" shows it, "PR" takes it off
// the screen; a shown panel keeps what was set on its controls. Every operation on a
// panel that was never prepared, or on a control the panel file lacks, is refused with
// a Failure naming the panel and the control. reload() reads a panel's file again (it
// changed on disk) and keeps what the component set on it. Host thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/failure.h"
#include "host/internal/text_hash.h"
#include "host/panel_file.h"
#include "host/property_list.h"

namespace orva::host {

struct ControlState {
    const ControlDefinition* definition;
    // Each with whether the component set it (a state sheet's values included), which a
    // reload keeps.
    PropertyList properties;
    bool enabled = true;
    bool enabledSet = false;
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
    // Reads a prepared panel's file again, from the path it was prepared from. Read, the
    // new file replaces the old: its controls in its order, at its places, with its
    // initial properties, over which go the properties and the enabled state the
    // component set on a control of the same id (a control the file no longer has goes
    // with what was set on it). Refused (the file's problem, naming its path and line),
    // the panel keeps its last good file and state, and reloadError() gives the problem
    // until a reload or a prepare succeeds.
    //   reload("3") == "'panels/HouseLights.orva_ui': line 7: control 'X' appears twice"
    Failure reload(std::string_view panel);
    // The problem of the panel's last reload; "" when it succeeded or there was none.
    std::string reloadError(std::string_view panel) const;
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
    // The panel as text: a heading, then the problem of its last reload if it failed,
    // then one line per control with its text, colours, state sheet and enabled state:
    //   panel 3 "panels/HouseLights.orva_ui" 800x480 shown
    //     reload failed: 'panels/HouseLights.orva_ui': line 2: Error parsing start element tag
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
        std::unordered_map<std::string, ControlState, detail::TextHash, std::equal_to<>> controls;
        bool shown = false;
        std::string reloadError;
    };

    ControlState* editable(std::string_view panel, std::string_view control);
    // The panel of that number, or null; the last one found is kept, since a
    // component's commands come in runs for one panel.
    Panel* findPanel(std::string_view panel);
    // Why control() finds nothing for these names.
    std::string missing(std::string_view panel, std::string_view control) const;

    StateSheets sheets_;
    // Never erased from, so that a pointer to a panel stays good.
    std::unordered_map<std::string, Panel, detail::TextHash, std::equal_to<>> panels_;
    std::string lastPanelNumber_;
    Panel* lastPanel_ = nullptr;
};

}  // namespace orva::host
