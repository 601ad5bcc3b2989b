// Panel files and the state of the host's panels.
//
// A panel file is XML (whatever its extension):
//   <panel width="1024" height="96">
//     <control id="Page_1" kind="button" x="8" y="8" width="240" height="80" text="Home"
//              colour.background="grey" colour.text="white"/>
//   </panel>
// id, kind (button, label, lamp, ...), x, y, width and height place the control; every
// other attribute is an initial property ("text", "colour.background", ...).
//
// A state-sheet file holds named sets of property values:
//   <statesheets><statesheet name="ZRSourceSelected" colour.background="gold"/></statesheets>
// Setting a control's "statesheet" property to a sheet's name applies the sheet's
// values to the control's properties; a later property set overrides them again.
//
// PanelSet holds the panels by their number text ("20"): "PI" prepares one from a file
// (again from scratch when it was prepared before), "PS" shows it, "PR" takes it off
// the screen; a shown panel keeps what was set on its controls. Every operation on a
// panel that was never prepared, or on a control the panel file lacks, is refused with
// a Failure naming the panel and the control. Host thread only.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "host/failure.h"

using Properties = std::map<std::string, std::string>;

struct ControlDefinition {
    std::string id;
    std::string kind;
    int x = 0, y = 0, width = 0, height = 0;
    Properties properties;  // initial
};

struct PanelFile {
    int width = 0, height = 0;
    std::vector<ControlDefinition> controls;
};

// The file, or what is wrong with it (naming the path).
std::variant<PanelFile, std::string> loadPanelFile(const std::string& path);

using StateSheets = std::map<std::string, Properties>;
std::variant<StateSheets, std::string> loadStateSheets(const std::string& path);

struct ControlState {
    const ControlDefinition* definition;
    Properties properties;
    bool enabled = true;
};

class PanelSet {
public:
    explicit PanelSet(StateSheets sheets) : sheets_(std::move(sheets)) {}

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
    std::vector<std::string> panelNumbers() const;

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
