// ConfigFile: one XML file of the configuration folder, read by the host with the line
// of every element, so that each problem names the file, the line and the value:
//   "config/studio.xml:31: <device> points=\"100000000\" is out of range (1 to 65536)"
//
// The lookups follow the configuration library's entries (hostlib/orva_config.h): a
// child is found by its id attribute, whatever its element name, and the first one
// wins. That is why two siblings with the same id are a problem of their own
// (duplicateIds): the second one could never be reached.
// Host thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace orva::host {

class ConfigFile {
public:
    // Reads and parses the file; a file that is missing, unreadable, no regular file
    // (hostlib/regular_file.h: "'config/studio.xml' is a FIFO (named pipe), not a regular
    // file"), not well-formed or without a root element is one problem.
    ConfigFile(std::string path, std::vector<std::string>& problems);

    bool ok() const { return ok_; }
    pugi::xml_node root() const { return document_.document_element(); }
    const std::string& path() const { return path_; }

    // "config/studio.xml:12: <device> " followed by `what`.
    void problem(const pugi::xml_node& element, const std::string& what);
    // The attribute as a number from `least` to `most`; a missing attribute, one that is
    // no decimal number and one out of range are problems and give nothing.
    std::optional<int> number(const pugi::xml_node& element, const char* attribute, std::int64_t least,
                              std::int64_t most);
    // Every child that shares its id attribute with an earlier sibling, as a problem.
    void duplicateIds(const pugi::xml_node& parent);
    // duplicateIds of every element of the file.
    void duplicateIdsEverywhere();
    int lineOf(const pugi::xml_node& element) const;

private:
    std::string path_;
    std::vector<std::string>& problems_;
    std::string content_;
    pugi::xml_document document_;
    bool ok_ = false;
};

}  // namespace orva::host
