/*
 * Loads an XML file and checks its attributes, adding faults to a list of problems as text with
 * path and line, rather than stopping at the first bad attribute. The constructor reads and parses
 * the file and sets ok_ only when both succeeded. The text stays in content_ because lineOf finds
 * a line by counting the line breaks before an element's offset. number() and the duplicate checks
 * report through problem(), which adds that line.
 */
#include "host/config_file.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <variant>

#include "hostlib/regular_file.h"

namespace orva::host {

ConfigFile::ConfigFile(std::string path, std::vector<std::string>& problems)
    : path_(std::move(path)), problems_(problems) {
    auto content = readRegularFile(path_);
    if (auto* refusal = std::get_if<FileRefusal>(&content)) {
        problems_.push_back(std::move(refusal->message));
        return;
    }
    content_ = std::move(std::get<std::string>(content));
    const pugi::xml_parse_result result = document_.load_buffer(content_.data(), content_.size());
    if (!result) {
        const std::size_t offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
        const auto line =
            std::count(content_.begin(),
                       content_.begin() + static_cast<std::ptrdiff_t>(std::min(offset, content_.size())), '\n') +
            1;
        problems_.push_back(path_ + ":" + std::to_string(line) + ": " + result.description());
        return;
    }
    ok_ = true;
}

int ConfigFile::lineOf(const pugi::xml_node& element) const {
    const std::ptrdiff_t offset =
        std::clamp<std::ptrdiff_t>(element.offset_debug(), 0, static_cast<std::ptrdiff_t>(content_.size()));
    return static_cast<int>(std::count(content_.begin(), content_.begin() + offset, '\n')) + 1;
}

void ConfigFile::problem(const pugi::xml_node& element, const std::string& what) {
    problems_.push_back(path_ + ":" + std::to_string(lineOf(element)) + ": <" + element.name() + "> " + what);
}

std::optional<int> ConfigFile::number(const pugi::xml_node& element, const char* attribute, std::int64_t least,
                                      std::int64_t most) {
    const pugi::xml_attribute found = element.attribute(attribute);
    if (!found) {
        problem(element, std::string("needs the attribute ") + attribute);
        return std::nullopt;
    }
    const std::string text = found.value();
    const std::string shown = std::string(attribute) + "=\"" + text + "\"";
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits still uses up its digits, so it passes here and is reported
    // below as out of range, while "12a" stops early and is not a number.
    if (text.empty() || stop != text.data() + text.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        problem(element, shown + " is not a number");
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range || value < least || value > most) {
        problem(element, shown + " is out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")");
        return std::nullopt;
    }
    // The cast keeps the value only if the caller's bounds lie within int.
    return static_cast<int>(value);
}

void ConfigFile::duplicateIds(const pugi::xml_node& parent) {
    std::map<std::string, int> firstLine;
    for (const pugi::xml_node child : parent.children()) {
        const pugi::xml_attribute id = child.attribute("id");
        if (child.type() != pugi::node_element || !id) {
            continue;
        }
        // emplace keeps the first entry, so a third element with the same id also names the first
        // one's line. Ids are compared as text: "1" and "01" differ.
        const auto [earlier, added] = firstLine.emplace(id.value(), lineOf(child));
        if (!added) {
            problem(child, std::string("id=\"") + id.value() + "\" appears twice (first at line " +
                               std::to_string(earlier->second) + ")");
        }
    }
}

void ConfigFile::duplicateIdsEverywhere() {
    struct Walker final : pugi::xml_tree_walker {
        explicit Walker(ConfigFile& config) : file(config) {}
        // Ids are compared only among the children of one parent, so the same id under two parents
        // is no problem. Returning true keeps the walk going; false would end it.
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) {
                file.duplicateIds(node);
            }
            return true;
        }
        ConfigFile& file;
    } walker(*this);
    document_.traverse(walker);
}

}  // namespace orva::host
