/*
 * Turns panel and state-sheet XML into plain values, or into one sentence saying what is wrong.
 * Each loader parses through loadRoot into a document that lives only for the call and copies what
 * it needs out of the nodes, so the result holds nothing of the parser's. The first problem met
 * ends the load, and no partly filled result is returned. The file's text is kept beside the
 * document because nodes and parse errors give byte offsets, which lineOf turns into line numbers.
 * The folder check runs the same panel loader over a folder and keeps only the refusals.
 */
#include "host/panel_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "hostlib/regular_file.h"

namespace orva::host {

namespace {

std::string quotedName(const std::string& text) { return "'" + text + "'"; }

// "line 3": the line of a byte offset into the text, counted from 1.
std::string lineOf(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    const auto lineEnds = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    return "line " + std::to_string(1 + lineEnds);
}

// The document's root element; `text` keeps the file's content, for the lines of the
// problems found later.
std::variant<pugi::xml_node, std::string> loadRoot(pugi::xml_document& document, std::string& text,
                                                   const std::string& path, const char* rootName) {
    // A refusal's message goes to the caller as it is, with no line number, since no text was
    // read.
    auto content = readRegularFile(path);
    if (auto* refusal = std::get_if<FileRefusal>(&content)) {
        return std::move(refusal->message);
    }
    text = std::move(std::get<std::string>(content));
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        return "cannot read " + quotedName(path) + ": " + lineOf(text, result.offset) + ": " + result.description();
    }
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != rootName) {
        return quotedName(path) + " has no <" + rootName + "> root element";
    }
    // The node is only a handle into `document`, so the caller must keep the document alive as
    // long as it uses the root.
    return root;
}

// The position of the first id, in document order, that an earlier one already had.
// Sorted rather than hashed: n log n over one contiguous array stays in proportion for
// panels of hundreds of thousands of controls, where a node per id would not.
std::optional<std::size_t> firstRepeated(std::vector<std::pair<std::string_view, std::size_t>>& ids) {
    // Pairs sort by id and then by position, so equal ids become neighbours with the earliest
    // first. For A, B, B, A the order is A0, A3, B1, B2: position 3 is found first, then 2
    // replaces it as the smaller.
    std::sort(ids.begin(), ids.end());
    std::optional<std::size_t> first;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first && (!first || ids[i].second < *first)) {
            first = ids[i].second;
        }
    }
    return first;
}

// True only when the whole attribute is one int. A missing or empty attribute, "12px", a leading
// space or a number too large for int all give false. `into` may have been written even then
// ("12px" leaves 12), so callers give up what they were filling.
bool readNumber(const pugi::xml_node& node, const char* name, int& into) {
    const std::string text = node.attribute(name).value();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return !text.empty() && error == std::errc() && stop == text.data() + text.size();
}

}  // namespace

std::variant<PanelFile, std::string> loadPanelFile(const std::string& path) {
    pugi::xml_document document;
    std::string text;
    auto root = loadRoot(document, text, path, "panel");
    if (auto* error = std::get_if<std::string>(&root)) {
        return *error;
    }
    const pugi::xml_node panel = std::get<pugi::xml_node>(root);
    PanelFile file;
    // The ids as the document holds them (it outlives the loop), with their positions.
    std::vector<std::pair<std::string_view, std::size_t>> ids;
    std::vector<std::ptrdiff_t> lines;  // each control's offset, for its line
    if (!readNumber(panel, "width", file.width) || !readNumber(panel, "height", file.height)) {
        return quotedName(path) + ": the panel needs a numeric width and height";
    }
    for (const pugi::xml_node node : panel.children("control")) {
        ControlDefinition control;
        control.id = node.attribute("id").value();
        control.kind = node.attribute("kind").value();
        if (control.id.empty() || control.kind.empty()) {
            return quotedName(path) + ": " + lineOf(text, node.offset_debug()) + ": a control needs an id and a kind";
        }
        if (!readNumber(node, "x", control.x) || !readNumber(node, "y", control.y) ||
            !readNumber(node, "width", control.width) || !readNumber(node, "height", control.height)) {
            return quotedName(path) + ": " + lineOf(text, node.offset_debug()) + ": control " + quotedName(control.id) +
                   " needs numeric x, y, width, height";
        }
        // The default stands in only for a missing attribute; a value that is present must be
        // spelled exactly, so "true" or "Yes" is refused.
        const std::string enabled = node.attribute("enabled").as_string("yes");
        if (enabled != "yes" && enabled != "no") {
            return quotedName(path) + ": " + lineOf(text, node.offset_debug()) + ": control " + quotedName(control.id) +
                   " has enabled=" + quotedName(enabled) + ", not yes or no";
        }
        control.enabled = enabled == "yes";
        // What did not place or enable the control becomes an initial property, under any name, so
        // a misspelled attribute is kept as a property rather than refused.
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name != "id" && name != "kind" && name != "x" && name != "y" && name != "width" && name != "height" &&
                name != "enabled") {
                control.properties[name] = attribute.value();
            }
        }
        // The view is taken from the document and not from control.id, whose characters can move
        // when the control is moved into the vector. The position is the control's index in both
        // `lines` and `file.controls`, so the three must grow together.
        ids.emplace_back(node.attribute("id").value(), ids.size());
        lines.push_back(node.offset_debug());
        file.controls.push_back(std::move(control));
    }
    // Repeats are looked for only once every control has been read, so a malformed control is
    // reported ahead of a repeated id, wherever the two stand.
    if (const auto twice = firstRepeated(ids)) {
        return quotedName(path) + ": " + lineOf(text, lines[*twice]) + ": control " +
               quotedName(file.controls[*twice].id) + " appears twice";
    }
    return file;
}

std::variant<StateSheets, std::string> loadStateSheets(const std::string& path) {
    pugi::xml_document document;
    std::string text;
    auto root = loadRoot(document, text, path, "statesheets");
    if (auto* error = std::get_if<std::string>(&root)) {
        return *error;
    }
    StateSheets sheets;
    for (const pugi::xml_node node : std::get<pugi::xml_node>(root).children("statesheet")) {
        // Sheets with the same name merge into one entry; where both give a property, the later
        // one in the file wins.
        Properties& values = sheets[node.attribute("name").value()];
        for (const pugi::xml_attribute attribute : node.attributes()) {
            if (std::string(attribute.name()) != "name") {
                values[attribute.name()] = attribute.value();
            }
        }
    }
    return sheets;
}

std::vector<std::string> panelFolderProblems(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return {"the panel folder " + quotedName(folder) + " is not a folder"};
    }
    std::vector<std::string> files;
    // Only the folder itself is listed, not its subfolders, and the extension must match exactly,
    // case included.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.path().extension() == ".orva_ui") {
            files.push_back(item.path().string());
        }
    }
    // A folder that cannot be opened yields an empty iteration, so the error is seen here, after
    // the loop, and not taken for a folder without panels.
    if (error) {
        return {"cannot list the panel folder " + quotedName(folder) + ": " + error.message()};
    }
    // The system lists a folder in no set order; sorting makes the problems come out the same on
    // each run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> problems;
    for (const std::string& path : files) {
        const auto loaded = loadPanelFile(path);
        if (const auto* problem = std::get_if<std::string>(&loaded)) {
            problems.push_back(*problem);
        }
    }
    return problems;
}

}  // namespace orva::host
