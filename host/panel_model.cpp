/*
 * Keeps the panels a component has prepared and the current state of their controls, and answers
 * questions about them. A panel must be prepared from its file before it can be shown, changed or
 * read; showing and removing only flip a flag on it. Changes reach a control through editable(),
 * and missing() explains a lookup that found nothing. The loaded definitions stay as the file gave
 * them, while each control's state holds its own copy of the properties, which the setters change
 * and the replies and render() read. Operations return an empty Failure on success and a sentence
 * otherwise.
 */
#include "host/panel_model.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <sstream>

#include <pugixml.hpp>

namespace {

std::string quotedName(const std::string& text) {
    return "'" + text + "'";
}

// The returned node points into `document`, which the caller owns and must keep until it has
// finished with the root.
std::variant<pugi::xml_node, std::string> loadRoot(pugi::xml_document& document, const std::string& path,
                                                   const char* rootName) {
    const pugi::xml_parse_result result = document.load_file(path.c_str());
    if (!result) {
        return "cannot read " + quotedName(path) + ": " + result.description();
    }
    const pugi::xml_node root = document.document_element();
    // The name is wrapped in a std::string so that the characters are compared; two char pointers
    // would compare as addresses.
    if (std::string(root.name()) != rootName) {
        return quotedName(path) + " has no <" + rootName + "> root element";
    }
    return root;
}

// The whole text must be one int: from_chars skips no spaces and takes no plus sign, and the check
// on `stop` refuses trailing characters such as in "8px". A missing attribute reads as empty text
// and is refused too.
bool readNumber(const pugi::xml_node& node, const char* name, int& into) {
    const std::string text = node.attribute(name).value();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return !text.empty() && error == std::errc() && stop == text.data() + text.size();
}

}  // namespace

std::variant<PanelFile, std::string> loadPanelFile(const std::string& path) {
    pugi::xml_document document;
    auto root = loadRoot(document, path, "panel");
    if (auto* error = std::get_if<std::string>(&root)) {
        return *error;
    }
    const pugi::xml_node panel = std::get<pugi::xml_node>(root);
    PanelFile file;
    if (!readNumber(panel, "width", file.width) || !readNumber(panel, "height", file.height)) {
        return quotedName(path) + ": the panel needs a numeric width and height";
    }
    for (const pugi::xml_node node : panel.children("control")) {
        ControlDefinition control;
        control.id = node.attribute("id").value();
        control.kind = node.attribute("kind").value();
        if (control.id.empty() || control.kind.empty()) {
            return quotedName(path) + ": a control needs an id and a kind (offset " +
                   std::to_string(node.offset_debug()) + ")";
        }
        if (!readNumber(node, "x", control.x) || !readNumber(node, "y", control.y) ||
            !readNumber(node, "width", control.width) || !readNumber(node, "height", control.height)) {
            return quotedName(path) + ": control " + quotedName(control.id) + " needs numeric x, y, width, height";
        }
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name != "id" && name != "kind" && name != "x" && name != "y" && name != "width" && name != "height") {
                control.properties[name] = attribute.value();
            }
        }
        // Ids must be unique within a panel because prepare() keys the states by id: two controls
        // with one id would end up sharing a single state.
        for (const ControlDefinition& earlier : file.controls) {
            if (earlier.id == control.id) {
                return quotedName(path) + ": control " + quotedName(control.id) + " appears twice";
            }
        }
        file.controls.push_back(std::move(control));
    }
    return file;
}

std::variant<StateSheets, std::string> loadStateSheets(const std::string& path) {
    pugi::xml_document document;
    auto root = loadRoot(document, path, "statesheets");
    if (auto* error = std::get_if<std::string>(&root)) {
        return *error;
    }
    StateSheets sheets;
    for (const pugi::xml_node node : std::get<pugi::xml_node>(root).children("statesheet")) {
        // A name that occurs again adds to the same sheet. With colour.text="white" in the first
        // and colour.text="black" in the second, the sheet ends with black and keeps the first
        // one's other values.
        Properties& values = sheets[node.attribute("name").value()];
        for (const pugi::xml_attribute attribute : node.attributes()) {
            if (std::string(attribute.name()) != "name") {
                values[attribute.name()] = attribute.value();
            }
        }
    }
    return sheets;
}

// Loads the file before touching the set, so a failed load leaves a panel already prepared under
// this name as it was. A successful one replaces it whole: property changes are lost and it is
// hidden until show() is called. Pointers that control() gave for the old panel must not be used
// afterwards.
Failure PanelSet::prepare(const std::string& panel, const std::string& path) {
    auto loaded = loadPanelFile(path);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        return *error;
    }
    Panel& prepared = panels_[panel];
    prepared = Panel{path, std::move(std::get<PanelFile>(loaded)), {}, false};
    // The states are made only once the file is in its final place, because each keeps a pointer
    // to its definition inside this vector. Nothing may add, remove or reorder the definitions
    // while the states exist.
    for (const ControlDefinition& definition : prepared.file.controls) {
        prepared.controls.emplace(definition.id, ControlState{&definition, definition.properties, true});
    }
    return std::nullopt;
}

// The path must be the same text that prepare() was given; it is not normalised, so "a.orva_ui"
// and "./a.orva_ui" count as different. Showing a panel that is already shown succeeds and changes
// nothing.
Failure PanelSet::show(const std::string& panel, const std::string& path) {
    const auto found = panels_.find(panel);
    if (found == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    if (found->second.path != path) {
        return "panel " + quotedName(panel) + " was prepared from " + quotedName(found->second.path) + ", not " +
               quotedName(path);
    }
    found->second.shown = true;
    return std::nullopt;
}

// Only hides the panel. Its file and control states stay, so a later show() brings it back with
// its changed properties, without another prepare(). Removing a hidden panel succeeds as well.
Failure PanelSet::remove(const std::string& panel) {
    const auto found = panels_.find(panel);
    if (found == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    found->second.shown = false;
    return std::nullopt;
}

// Null means either an unknown panel or an unknown control; callers then ask missing() which of
// the two it was.
ControlState* PanelSet::editable(const std::string& panel, const std::string& control) {
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return nullptr;
    }
    const auto state = where->second.controls.find(control);
    return state == where->second.controls.end() ? nullptr : &state->second;
}

// Meant for after a failed lookup only: it checks the panel but not the control, so for a control
// that exists it would still say "unknown control".
std::string PanelSet::missing(const std::string& panel, const std::string& control) const {
    if (!isPrepared(panel)) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    return "unknown control " + quotedName(control) + " on panel " + quotedName(panel);
}

Failure PanelSet::setProperty(const std::string& panel, const std::string& control, const std::string& property,
                              const std::string& value) {
    ControlState* state = editable(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    // The sheet is looked up before anything is written, so an unknown name leaves the control
    // unchanged.
    if (property == "statesheet") {
        const auto sheet = sheets_.find(value);
        if (sheet == sheets_.end()) {
            return "unknown state sheet " + quotedName(value);
        }
        // The sheet's values are copied over the control's own. Properties that the sheet does not
        // name stay, those from an earlier sheet included: after a gold background sheet, one that
        // sets only colour.text leaves the background gold.
        for (const auto& [name, sheetValue] : sheet->second) {
            state->properties[name] = sheetValue;
        }
    }
    // Written after the sheet's values, so that "statesheet" holds the name just set even if the
    // sheet has a value called "statesheet". A property the control did not have yet is created.
    state->properties[property] = value;
    return std::nullopt;
}

// Changes the state's own flag, which render() prints as enabled or disabled, and not an entry
// among the properties.
Failure PanelSet::setEnabled(const std::string& panel, const std::string& control, bool enabled) {
    ControlState* state = editable(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    state->enabled = enabled;
    return std::nullopt;
}

// Null when the panel or the control is unknown. The pointer refers to the live state, so later
// changes show through it until the panel is prepared again.
const ControlState* PanelSet::control(const std::string& panel, const std::string& id) const {
    // editable() changes nothing; the const view of its result is safe.
    return const_cast<PanelSet*>(this)->editable(panel, id);
}

// A panel that was never prepared counts as not shown rather than as an error.
bool PanelSet::isShown(const std::string& panel) const {
    const auto where = panels_.find(panel);
    return where != panels_.end() && where->second.shown;
}

// Answers "name=value", or for the name "all" every property joined by commas, such as
// "colour.text=white,text=Home". On failure `reply` keeps what it held.
Failure PanelSet::propertyReply(const std::string& panel, const std::string& control, const std::string& property,
                                std::string& reply) const {
    const ControlState* state = this->control(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    reply.clear();
    if (property == "all") {
        for (const auto& [name, value] : state->properties) {
            reply += (reply.empty() ? "" : ",") + name + "=" + value;
        }
        return std::nullopt;
    }
    const auto value = state->properties.find(property);
    // A property the control does not have is no failure: it answers "name=", the same as one set
    // to empty text.
    reply = property + "=" + (value == state->properties.end() ? "" : value->second);
    return std::nullopt;
}

// Joins the matching ids with commas in the file's order: "Page_" picks "Page_1,Page_2" out of
// Page_1, Lamp_1, Page_2. The match is case-sensitive, an empty filter takes every control, and no
// match gives an empty list, not a failure.
Failure PanelSet::controlsStartingWith(const std::string& panel, const std::string& filter, std::string& ids) const {
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    ids.clear();
    for (const ControlDefinition& definition : where->second.file.controls) {
        if (definition.id.starts_with(filter)) {
            ids += (ids.empty() ? "" : ",") + definition.id;
        }
    }
    return std::nullopt;
}

Failure PanelSet::render(const std::string& panel, std::string& text) const {
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    const Panel& shown = where->second;
    // The longest id sets the width of the first column, so it has to be known before the first
    // control is printed.
    std::size_t idWidth = 0;
    for (const ControlDefinition& definition : shown.file.controls) {
        idWidth = std::max(idWidth, definition.id.size());
    }
    const auto valueOf = [](const Properties& properties, const std::string& name, const char* absent) {
        const auto value = properties.find(name);
        return value == properties.end() || value->second.empty() ? std::string(absent) : value->second;
    };
    std::ostringstream out;
    out << "panel " << panel << " \"" << shown.path << "\" " << shown.file.width << 'x' << shown.file.height
        << (shown.shown ? " shown" : " not shown") << '\n';
    for (const ControlDefinition& definition : shown.file.controls) {
        // at() finds a state for every definition, because prepare() made one for each and no
        // method here removes any.
        const ControlState& state = shown.controls.at(definition.id);
        // setw holds for the next item only, so each column sets its own; a kind longer than 6
        // characters is not cut but pushes the rest of its line to the right.
        out << "  " << std::left << std::setw(static_cast<int>(idWidth)) << definition.id << "  " << std::setw(6)
            << definition.kind << " text=\"" << valueOf(state.properties, "text", "")
            << "\" colour=" << valueOf(state.properties, "colour.background", "-") << '/'
            << valueOf(state.properties, "colour.text", "-")
            << " statesheet=" << valueOf(state.properties, "statesheet", "-")
            << (state.enabled ? " enabled" : " disabled");
        // These two appear only on controls that have the property; unlike the ones above, an
        // empty value is printed, as "".
        for (const char* other : {"alarm", "value"}) {
            const auto value = state.properties.find(other);
            if (value != state.properties.end()) {
                out << ' ' << other << "=\"" << value->second << '"';
            }
        }
        out << '\n';
    }
    text = out.str();
    return std::nullopt;
}

std::vector<std::string> PanelSet::panelNumbers() const {
    std::vector<std::string> numbers;
    for (const auto& [number, panel] : panels_) {
        numbers.push_back(number);
    }
    // "4" before "20": shorter numbers first, then by their digits.
    std::sort(numbers.begin(), numbers.end(), [](const std::string& left, const std::string& right) {
        // Plain text order would put "20" before "4". Comparing lengths first equals numeric order
        // for digits without leading zeros: "99" comes before "100".
        return left.size() != right.size() ? left.size() < right.size() : left < right;
    });
    return numbers;
}
