// orva_config: the host library's configuration reader.
//
// The store is a folder of XML files, named by the environment variable ORVA_CONFIG_DIR
// (default: "config" in the working directory). An entry name "a.b.c" means: the file
// "a.xml" in that folder; from its root element, the first child element whose
// attribute id is "b"; from there the first child whose id is "c"; and so on. "a" alone
// is the root element of a.xml.
//   With config/workstations.xml holding
//     <workstations><workstation id="3" name="Gallery desk"/></workstations>
//   orva_config("workstations.3").attr("name") gives "Gallery desk".
//
// - attr(name): that element's attribute; empty when the file, the entry or the
//   attribute is missing.
// - The element's child elements, in document order, are what isChildValid, childAttr
//   and nextChild walk. Right after construction the reader stands on the first child.
// - The first segment names a file only when it is made of letters, digits, "_" and
//   "-"; any other name (empty, "..", "a/b", with a space) is a missing entry, so an
//   entry name can never reach outside the folder.
// - A child without an id attribute matches no segment; an empty segment ("a." or
//   "a..b") matches only a child whose id is empty.
// - A missing file is a missing entry and nothing more. A file that is not well-formed
//   XML is a missing entry too, and one line on the debug output, once per parse,
//   names the file and what is wrong:
//     "orva_config: config/x.xml: Start-end tags mismatch at offset 8\n"
//   So is anything but a regular file, opened without blocking (hostlib/regular_file.h):
//     "orva_config: 'config/x.xml' is a FIFO (named pipe), not a regular file\n"
// - Parsed files are cached for the whole process until clearCache(). A reader reads
//   its file at its first use (attr, isChildValid, childAttr, nextChild), not at its
//   construction, so that a reader constructed before a clearCache() sees the file as
//   it is after it. A reader that has read keeps walking the file as it read it.
//
// Threads: not thread-safe; the cache is shared by every reader of the process. Use it
// on the host's thread only, like everything in a component.
#pragma once

#include <cstddef>
#include <memory>

#include "hostlib/orva_string.h"

namespace orva::detail {
struct Reader;
}

class orva_config {
public:
    explicit orva_config(const orva_string& entry);
    orva_config(const orva_config&) = delete;
    orva_config& operator=(const orva_config&) = delete;
    virtual ~orva_config();

    orva_string attr(const orva_string& name) const;

    bool isChildValid() const;
    orva_string childAttr(const orva_string& name) const;
    // Moves to the next child; true when the reader then stands on one.
    bool nextChild();

    // Forgets every parsed file; the next use of any reader reads its file again.
    static void clearCache();

private:
    std::unique_ptr<orva::detail::Reader> reader_;
};
