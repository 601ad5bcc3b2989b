/*
 * Keeps each prepared panel as a map entry with its parsed file and, beside it, the live state of
 * its controls, whose definition pointers lead into that file's control vector. prepare() and
 * reload() put the file in place first and then build the states from it. Changes to a control go
 * through editable(); when it gives null, missing() works out which name was at fault. Listings of
 * controls walk the file's vector, because the hashed map of states has no order of its own.
 */
#include "host/panel_set.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace orva::host {

namespace {

std::string quotedName(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    return quoted += '\'';
}

}  // namespace

Failure PanelSet::prepare(std::string_view panel, std::string_view path) {
    // Loaded before the map is touched: on failure a panel prepared earlier keeps its file, state
    // and shown flag, and a new number gets no entry.
    auto loaded = loadPanelFile(std::string(path));
    if (auto* error = std::get_if<std::string>(&loaded)) {
        return *error;
    }
    // An existing number keeps its map node and only the contents are replaced, so lastPanel_ may
    // go on pointing at it. The fresh Panel starts not shown, so one that was on the screen needs
    // show() again.
    Panel& prepared = panels_.try_emplace(std::string(panel)).first->second;
    prepared = Panel{std::string(path), std::move(std::get<PanelFile>(loaded)), {}, false, {}};
    // The loop must bind by reference: &definition is kept in the state, and a loop copy would be
    // gone after each turn.
    for (const ControlDefinition& definition : prepared.file.controls) {
        prepared.controls.emplace(
            definition.id, ControlState{&definition, PropertyList(definition.properties), definition.enabled, false});
    }
    return std::nullopt;
}

Failure PanelSet::reload(std::string_view panel) {
    const auto found = panels_.find(panel);
    if (found == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    Panel& reloaded = found->second;
    auto loaded = loadPanelFile(reloaded.path);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        reloaded.reloadError = *error;
        return *error;
    }
    // The old states are taken out before the file is replaced. After that their definition
    // pointers lead nowhere, so only their properties, enabled and enabledSet may be read below.
    auto before = std::move(reloaded.controls);
    reloaded.file = std::move(std::get<PanelFile>(loaded));
    reloaded.controls.clear();
    reloaded.reloadError.clear();
    for (const ControlDefinition& definition : reloaded.file.controls) {
        ControlState state{&definition, PropertyList(definition.properties), definition.enabled, false};
        if (const auto was = before.find(definition.id); was != before.end()) {
            for (const PropertyList::Entry& property : was->second.properties.entries()) {
                // A value the component never set gives way to the new file's. With text="Home"
                // from the old file and colour.background="gold" set, a new file saying
                // text="Start" gives Start on gold. A set property the new file lacks is added.
                if (property.set) {
                    state.properties.set(property.name, property.value);
                }
            }
            // Without the flag, an enabled state that merely came from the old file would hide a
            // change of it in the new one.
            if (was->second.enabledSet) {
                state.enabled = was->second.enabled;
                state.enabledSet = true;
            }
        }
        reloaded.controls.emplace(definition.id, std::move(state));
    }
    return std::nullopt;
}

std::string PanelSet::reloadError(std::string_view panel) const {
    const auto found = panels_.find(panel);
    return found == panels_.end() ? std::string() : found->second.reloadError;
}

Failure PanelSet::show(std::string_view panel, std::string_view path) {
    const auto found = panels_.find(panel);
    if (found == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    // Compared as text, so another spelling of the same file, such as one with "./" in front, is
    // refused.
    if (found->second.path != path) {
        return "panel " + quotedName(panel) + " was prepared from " + quotedName(found->second.path) + ", not " +
               quotedName(path);
    }
    found->second.shown = true;
    return std::nullopt;
}

Failure PanelSet::remove(std::string_view panel) {
    const auto found = panels_.find(panel);
    if (found == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    // Only the flag goes. The entry and its controls stay, so properties can still be set and
    // show() brings the panel back with them.
    found->second.shown = false;
    return std::nullopt;
}

PanelSet::Panel* PanelSet::findPanel(std::string_view panel) {
    // The null test keeps an empty panel number from matching the empty lastPanelNumber_ before
    // anything was found.
    if (lastPanel_ != nullptr && panel == lastPanelNumber_) {
        return lastPanel_;
    }
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return nullptr;
    }
    lastPanelNumber_ = panel;
    lastPanel_ = &where->second;
    return lastPanel_;
}

ControlState* PanelSet::editable(std::string_view panel, std::string_view control) {
    Panel* const where = findPanel(panel);
    if (where == nullptr) {
        return nullptr;
    }
    const auto state = where->controls.find(control);
    return state == where->controls.end() ? nullptr : &state->second;
}

std::string PanelSet::missing(std::string_view panel, std::string_view control) const {
    if (!isPrepared(panel)) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    return "unknown control " + quotedName(control) + " on panel " + quotedName(panel);
}

Failure PanelSet::setProperty(std::string_view panel, std::string_view control, std::string_view property,
                              std::string_view value) {
    ControlState* state = editable(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    if (property == "statesheet") {
        const auto sheet = sheets_.find(value);
        if (sheet == sheets_.end()) {
            return "unknown state sheet " + quotedName(value);
        }
        // Sheet values go in as set properties, so a reload keeps them as plain values without
        // looking in sheets_ again. Properties the sheet does not name, including those from an
        // earlier sheet, stay.
        for (const auto& [name, sheetValue] : sheet->second) {
            state->properties.set(name, sheetValue);
        }
    }
    // For a state sheet this stores its name last, so it also wins over a "statesheet" value
    // inside the sheet.
    state->properties.set(property, value);
    return std::nullopt;
}

Failure PanelSet::setEnabled(std::string_view panel, std::string_view control, bool enabled) {
    ControlState* state = editable(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    state->enabled = enabled;
    state->enabledSet = true;
    return std::nullopt;
}

const ControlState* PanelSet::control(std::string_view panel, std::string_view id) const {
    // editable() changes nothing; the const view of its result is safe.
    return const_cast<PanelSet*>(this)->editable(panel, id);
}

bool PanelSet::isShown(std::string_view panel) const {
    // findPanel() changes only what it keeps of its last find.
    const Panel* where = const_cast<PanelSet*>(this)->findPanel(panel);
    return where != nullptr && where->shown;
}

Failure PanelSet::propertyReply(std::string_view panel, std::string_view control, std::string_view property,
                                std::string& reply) const {
    const ControlState* state = this->control(panel, control);
    if (state == nullptr) {
        return missing(panel, control);
    }
    reply.clear();
    if (property == "all") {
        for (const PropertyList::Entry& each : state->properties.entries()) {
            reply += (reply.empty() ? "" : ",") + each.name + "=" + each.value;
        }
        return std::nullopt;
    }
    reply = property;
    reply += '=';
    if (const std::string* value = state->properties.find(property)) {
        reply += *value;
    }
    return std::nullopt;
}

Failure PanelSet::controlsStartingWith(std::string_view panel, std::string_view filter, std::string& ids) const {
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    ids.clear();
    // An empty filter matches every id; no match leaves ids empty and still succeeds.
    for (const ControlDefinition& definition : where->second.file.controls) {
        if (definition.id.starts_with(filter)) {
            ids += (ids.empty() ? "" : ",") + definition.id;
        }
    }
    return std::nullopt;
}

// The pointer leads into the panel's entry. A later successful prepare() or reload() of that panel
// replaces the controls behind it, so do not keep references to them across one.
const PanelFile* PanelSet::file(std::string_view panel) const {
    const auto found = panels_.find(panel);
    return found == panels_.end() ? nullptr : &found->second.file;
}

std::string PanelSet::path(std::string_view panel) const {
    const auto found = panels_.find(panel);
    return found == panels_.end() ? std::string() : found->second.path;
}

Failure PanelSet::render(std::string_view panel, std::string& text) const {
    const auto where = panels_.find(panel);
    if (where == panels_.end()) {
        return "panel " + quotedName(panel) + " was never prepared";
    }
    const Panel& shown = where->second;
    std::size_t idWidth = 0;
    for (const ControlDefinition& definition : shown.file.controls) {
        idWidth = std::max(idWidth, definition.id.size());
    }
    // An empty value is shown like a missing one, with the absent text.
    const auto valueOf = [](const PropertyList& properties, std::string_view name, const char* absent) {
        const std::string* value = properties.find(name);
        return value == nullptr || value->empty() ? std::string(absent) : *value;
    };
    std::ostringstream out;
    out << "panel " << panel << " \"" << shown.path << "\" " << shown.file.width << 'x' << shown.file.height
        << (shown.shown ? " shown" : " not shown") << '\n';
    if (!shown.reloadError.empty()) {
        out << "  reload failed: " << shown.reloadError << '\n';
    }
    for (const ControlDefinition& definition : shown.file.controls) {
        const ControlState& state = shown.controls.at(definition.id);
        // setw holds for one item only, so the kind needs its own, while left stays in force. A
        // kind longer than six characters is printed whole and shifts the rest.
        out << "  " << std::left << std::setw(static_cast<int>(idWidth)) << definition.id << "  " << std::setw(6)
            << definition.kind << " text=\"" << valueOf(state.properties, "text", "")
            << "\" colour=" << valueOf(state.properties, "colour.background", "-") << '/'
            << valueOf(state.properties, "colour.text", "-")
            << " statesheet=" << valueOf(state.properties, "statesheet", "-")
            << (state.enabled ? " enabled" : " disabled");
        // Printed only for controls that have them; unlike above, an empty value still shows, as
        // alarm="".
        for (const char* other : {"alarm", "value"}) {
            if (const std::string* value = state.properties.find(other)) {
                out << ' ' << other << "=\"" << *value << '"';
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
    std::sort(numbers.begin(), numbers.end(), [](std::string_view left, std::string_view right) {
        return left.size() != right.size() ? left.size() < right.size() : left < right;
    });
    return numbers;
}

std::vector<std::string> PanelSet::shownPanels() const {
    std::vector<std::string> shown = panelNumbers();
    std::erase_if(shown, [this](std::string_view number) { return !isShown(number); });
    return shown;
}

// An unprepared panel and one without controls both give an empty list; isPrepared() tells them
// apart.
std::vector<std::string> PanelSet::controlIds(std::string_view panel) const {
    std::vector<std::string> ids;
    if (const auto where = panels_.find(panel); where != panels_.end()) {
        for (const ControlDefinition& definition : where->second.file.controls) {
            ids.push_back(definition.id);
        }
    }
    return ids;
}

}  // namespace orva::host
