// Panel files and state-sheet files, read from disk.
//
// A panel file is XML (whatever its extension):
//   <panel width="1024" height="96">
//     <control id="Page_1" kind="button" x="8" y="8" width="240" height="80" text="Home"
//              colour.background="grey" colour.text="white"/>
//   </panel>
// id, kind (button, label, lamp, ...), x, y, width and height place the control;
// enabled="no" starts it disabled (enabled="yes", the default, enabled); every other
// attribute is an initial property ("text", "colour.background", ...).
//
// A state-sheet file holds named sets of property values:
//   <statesheets><statesheet name="ZRSourceSelected" colour.background="gold"/></statesheets>
// Setting a control's "statesheet" property to a sheet's name applies the sheet's
// values to the control's properties; a later property set overrides them again.
//
// Both readers take only a regular file (hostlib/regular_file.h: a FIFO or a folder in
// its place is a problem, not a wait) and name the path in every problem they report.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace orva::host {

using Properties = std::map<std::string, std::string, std::less<>>;

struct ControlDefinition {
    std::string id;
    std::string kind;
    int x = 0, y = 0, width = 0, height = 0;
    Properties properties;  // initial
    bool enabled = true;    // initial
};

struct PanelFile {
    int width = 0, height = 0;
    std::vector<ControlDefinition> controls;
};

// The file, or what is wrong with it (naming the path).
std::variant<PanelFile, std::string> loadPanelFile(const std::string& path);

using StateSheets = std::map<std::string, Properties, std::less<>>;
std::variant<StateSheets, std::string> loadStateSheets(const std::string& path);

// What is wrong with a panel folder before a component is given it: not a folder, or
// a "*.orva_ui" file in it that loadPanelFile refuses (an empty or cut-short file too).
std::vector<std::string> panelFolderProblems(const std::string& folder);

}  // namespace orva::host
