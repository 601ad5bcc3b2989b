/*
 * Resolves a dotted entry name to an XML element at first use, then answers attribute reads and a
 * walk over its child elements. The public reading methods call Reader::resolve() first, which
 * splits the name, takes the document from the process-wide cache or parses it, and descends by
 * id. A failure leaves null pugixml handles, which read as empty text or false. Those handles
 * point into the document, so the Reader keeps a share of it for as long as it holds them.
 */
#include "hostlib/orva_config.h"

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "hostlib/orva_debug_output.h"
#include "hostlib/regular_file.h"

namespace {

// A parsed file, shared by the cache and every reader that resolved an entry in it, so
// that clearCache() never pulls a document from under a reader still standing in it.
// Null when the file is missing or not well-formed.
using Document = std::shared_ptr<const pugi::xml_document>;

std::map<std::string, Document>& parsedFiles() {
    static std::map<std::string, Document> cache;
    return cache;
}

bool isFileName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Read again for each reader that resolves. The folder is part of the cache key, so a changed
// variable leads to other cache entries, not to stale ones.
std::string configFolder() {
    const char* folder = std::getenv("ORVA_CONFIG_DIR");
    return folder == nullptr || *folder == 0 ? std::string("config") : std::string(folder);
}

Document parse(const std::string& path) {
    auto content = orva::readRegularFile(path);
    if (const auto* refusal = std::get_if<orva::FileRefusal>(&content)) {
        // A missing file is an ordinary missing entry; anything else is worth a line.
        if (!refusal->missing) {
            OutputDebugStringA(("orva_config: " + refusal->message + "\n").c_str());
        }
        return nullptr;
    }
    const std::string& text = std::get<std::string>(content);
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer copies the bytes, so the document does not depend on `content` after the return.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (result) {
        return document;
    }
    const std::string line =
        "orva_config: " + path + ": " + result.description() + " at offset " + std::to_string(result.offset) + "\n";
    OutputDebugStringA(line.c_str());
    return nullptr;
}

Document cachedDocument(const std::string& path) {
    auto& cache = parsedFiles();
    const auto found = cache.find(path);
    if (found != cache.end()) {
        return found->second;
    }
    Document document = parse(path);
    // A null result is stored as well, so a missing or malformed file is neither read nor reported
    // again while its entry stays cached.
    cache.emplace(path, document);
    return document;
}

// Returns `node` itself when it is an element, else the next sibling that is one; text and
// comments are skipped.
pugi::xml_node firstElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) {
        node = node.next_sibling();
    }
    return node;
}

pugi::xml_node childWithId(pugi::xml_node parent, std::string_view id) {
    for (pugi::xml_node child = firstElement(parent.first_child()); child; child = firstElement(child.next_sibling())) {
        const pugi::xml_attribute attribute = child.attribute("id");
        // The attribute must exist first: a missing one has the value "", which would match an
        // empty segment.
        if (attribute && id == attribute.value()) {
            return child;
        }
    }
    return {};
}

// "a..b" gives "a", "" and "b", and an empty entry gives one empty segment, so front() is valid on
// the result. The views point into `entry`, which must outlive them.
std::vector<std::string_view> segmentsOf(std::string_view entry) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = entry.find('.', start);
        segments.push_back(entry.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return segments;
        }
        start = dot + 1;
    }
}

orva_string attributeOf(pugi::xml_node node, const orva_string& name) {
    return orva_string(node ? node.attribute(name.c_str()).value() : "");
}

}  // namespace

namespace orva::detail {

// The entry a reader names, resolved at its first use.
struct Reader {
    std::string entry;
    bool resolved = false;
    Document document;
    pugi::xml_node element;
    pugi::xml_node child;

    void resolve() {
        if (resolved) {
            return;
        }
        // Set before the work, so that a failed lookup is final too: later calls return at once
        // with null handles.
        resolved = true;
        const std::vector<std::string_view> segments = segmentsOf(entry);
        if (!isFileName(segments.front())) {
            return;
        }
        document = cachedDocument(configFolder() + "/" + std::string(segments.front()) + ".xml");
        if (!document) {
            return;
        }
        pugi::xml_node node = document->document_element();
        // Segment 0 named the file, so the descent starts at 1 and stops at the first id not
        // found.
        for (std::size_t i = 1; i < segments.size() && node; ++i) {
            node = childWithId(node, segments[i]);
        }
        element = node;
        child = node ? firstElement(node.first_child()) : pugi::xml_node();
    }
};

}  // namespace orva::detail

orva_config::orva_config(const orva_string& entry) : reader_(std::make_unique<orva::detail::Reader>()) {
    reader_->entry = entry.c_str();
}

orva_config::~orva_config() = default;

orva_string orva_config::attr(const orva_string& name) const {
    reader_->resolve();
    return attributeOf(reader_->element, name);
}

bool orva_config::isChildValid() const {
    reader_->resolve();
    return static_cast<bool>(reader_->child);
}

orva_string orva_config::childAttr(const orva_string& name) const {
    reader_->resolve();
    return attributeOf(reader_->child, name);
}

bool orva_config::nextChild() {
    reader_->resolve();
    // Past the last child the handle stays null, so further calls keep returning false.
    if (reader_->child) {
        reader_->child = firstElement(reader_->child.next_sibling());
    }
    return static_cast<bool>(reader_->child);
}

void orva_config::clearCache() { parsedFiles().clear(); }
