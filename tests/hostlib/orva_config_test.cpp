/*
 * Writes small XML files to a temporary folder, points ORVA_CONFIG_DIR at it and reads them back
 * through orva_config. An entry such as studio.1.a names the file studio.xml, then the root's
 * child with id 1, then that child's child with id a. attr() reads the element found, while
 * isChildValid(), nextChild() and childAttr() walk its children; whatever is missing reads as an
 * empty text. The environment variable, the parse cache and the debug sink outlive a single
 * reader, so they are set before a test and reset after it.
 */
#include "hostlib/orva_config.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostlib/orva_debug_output.h"
#include "tests/support/row_name.h"

namespace {

namespace fs = std::filesystem;

// The context must be the vector registered along with this function, since the cast is unchecked.
// Each text is copied into a string of its own, so the pointer is not kept after the call.
void collect(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(text); }

// A fresh folder root/config as the store, an empty parse cache and a captured debug
// output for every test.
class ConfigStore : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the six X in place, so it needs a writable buffer, and afterwards
        // pattern holds the real path.
        std::string pattern = (fs::temp_directory_path() / "orva_config_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "config";
        fs::create_directories(folder);
        setenv("ORVA_CONFIG_DIR", folder.c_str(), 1);
        // What an earlier test parsed must not answer for the files of this one.
        orva_config::clearCache();
        orva_set_debug_sink(collect, &debugLines);
    }

    void TearDown() override {
        // The sink holds a pointer to debugLines, so it is taken away before the fixture and its
        // vector are destroyed.
        orva_set_debug_sink(nullptr, nullptr);
        orva_config::clearCache();
        unsetenv("ORVA_CONFIG_DIR");
        fs::remove_all(root);
    }

    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // Replaces a file that exists. The stream is a temporary, closed at the end of the
        // statement, so a reader created next finds the whole text.
        std::ofstream(path, std::ios::binary) << text;
    }

    void writeConfig(const std::string& file, const std::string& text) { write(folder / file, text); }

    // Walks from the reader's current child, not from the first, and leaves the reader past the
    // last one. A second call on the same reader would therefore return nothing.
    static std::vector<std::string> childNames(orva_config& reader) {
        std::vector<std::string> names;
        for (; reader.isChildValid(); reader.nextChild()) {
            names.emplace_back(reader.childAttr("name").c_str());
        }
        return names;
    }

    fs::path root;
    fs::path folder;
    std::vector<std::string> debugLines;
};

// The desks are chosen for their ids: two share the id 1, one has no id and one has an empty id,
// each with a name that tells which was found.
const char* const studioXml = R"(<?xml version="1.0"?>
<studio name="Studio root">
  <desk id="1" name="Desk one">
    <panel id="a" name="Panel A"/>
  </desk>
  <desk id="2" name="Desk two"/>
  <desk name="Desk without id"/>
  <desk id="" name="Desk with empty id"/>
  <desk id="1" name="Second desk one"/>
</studio>
)";

struct EntryCase {
    const char* name;
    const char* entry;
    const char* attribute;
    const char* expected;
};

class EntryWalk : public ConfigStore, public testing::WithParamInterface<EntryCase> {};

TEST_P(EntryWalk, ReadsAttributeOfEntry) {
    writeConfig("studio.xml", studioXml);
    const orva_config reader(GetParam().entry);
    EXPECT_STREQ(reader.attr(GetParam().attribute), GetParam().expected);
    // An entry, attribute or file that does not exist is an ordinary answer and writes nothing to
    // the debug output.
    EXPECT_TRUE(debugLines.empty());
}

// Where ids repeat, the first in the file wins: studio.1 gives Desk one, not Second desk one. The
// entry "studio." ends in an empty segment and matches only an id that is present and empty, so
// Desk without id is passed over although it comes first. The row studio.studio shows that the
// file name already stands for the root element and is not looked up again as an id.
INSTANTIATE_TEST_SUITE_P(Table, EntryWalk,
                         testing::Values(EntryCase{"RootElement", "studio", "name", "Studio root"},
                                         EntryCase{"ChildById", "studio.2", "name", "Desk two"},
                                         EntryCase{"FirstMatchingChild", "studio.1", "name", "Desk one"},
                                         EntryCase{"Grandchild", "studio.1.a", "name", "Panel A"},
                                         EntryCase{"EmptySegmentNeedsEmptyId", "studio.", "name", "Desk with empty id"},
                                         EntryCase{"MissingChild", "studio.3", "name", ""},
                                         EntryCase{"MissingGrandchild", "studio.2.a", "name", ""},
                                         EntryCase{"BeyondDeepest", "studio.1.a.x", "name", ""},
                                         EntryCase{"MissingAttribute", "studio.1", "colour", ""},
                                         EntryCase{"MissingFile", "absent", "name", ""},
                                         EntryCase{"MissingFileWithChild", "absent.1", "name", ""},
                                         EntryCase{"IdIsCaseSensitive", "studio.1.A", "name", ""},
                                         EntryCase{"FileNameIsNotAnId", "studio.studio", "name", ""}),
                         rowName);

struct RejectedCase {
    const char* name;
    const char* entry;
    // Where a reader joining the folder, the first segment and ".xml" would look.
    const char* naivePath;
};

// The names here hold characters that a file name may not have, or are empty. For ../outside the
// text before the first dot is empty, which is why its decoy file is called just .xml.
class RejectedName : public ConfigStore, public testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedName, IsMissingEvenWhenFileExists) {
    // The decoy is well formed and has a child, so attributes and children can only come back
    // empty because the name itself was refused.
    write(folder / GetParam().naivePath, R"(<found name="reached"><child name="c"/></found>)");
    orva_config reader(GetParam().entry);
    EXPECT_STREQ(reader.attr("name"), "");
    EXPECT_FALSE(reader.isChildValid());
    EXPECT_STREQ(reader.childAttr("name"), "");
}

INSTANTIATE_TEST_SUITE_P(Table, RejectedName,
                         testing::Values(RejectedCase{"ParentFolder", "../outside", ".xml"},
                                         RejectedCase{"DotDot", "..", ".xml"}, RejectedCase{"Empty", "", ".xml"},
                                         RejectedCase{"SubFolder", "sub/inner", "sub/inner.xml"},
                                         RejectedCase{"LeadingSlash", "/x", "x.xml"},
                                         RejectedCase{"Blank", "a b", "a b.xml"},
                                         RejectedCase{"Backslash", "a\\b", "a\\b.xml"}),
                         rowName);

TEST_F(ConfigStore, AcceptsLettersDigitsUnderscoreAndHyphen) {
    writeConfig("Mv_layout-2.xml", R"(<root name="ok"/>)");
    EXPECT_STREQ(orva_config("Mv_layout-2").attr("name"), "ok");
}

TEST_F(ConfigStore, MalformedFileIsMissingWithOneDebugLine) {
    // The desk is never closed, so the closing studio tag does not match and the parse fails.
    writeConfig("broken.xml", "<studio><desk id=\"1\" name=\"x\"></studio>");
    orva_config first("broken.1");
    EXPECT_STREQ(first.attr("name"), "");
    EXPECT_FALSE(first.isChildValid());
    // A second reader of the same broken file adds no debug line, so the failure is remembered
    // like a successful parse.
    const orva_config second("broken");
    EXPECT_STREQ(second.attr("name"), "");

    ASSERT_EQ(debugLines.size(), 1U);
    EXPECT_NE(debugLines[0].find((folder / "broken.xml").string()), std::string::npos) << debugLines[0];
    EXPECT_EQ(debugLines[0].back(), '\n');
    // The first line feed is also the last character, so the message is exactly one line.
    EXPECT_EQ(debugLines[0].find('\n'), debugLines[0].size() - 1);
}

// A file that exists but has no root element is reported, unlike a file that is absent.
TEST_F(ConfigStore, EmptyFileIsMalformed) {
    writeConfig("empty.xml", "");
    EXPECT_STREQ(orva_config("empty").attr("name"), "");
    EXPECT_EQ(debugLines.size(), 1U);
}

TEST_F(ConfigStore, MissingFileWritesNoDebugLine) {
    EXPECT_STREQ(orva_config("absent").attr("name"), "");
    EXPECT_TRUE(debugLines.empty());
}

TEST_F(ConfigStore, EditIsSeenOnlyAfterClearCache) {
    writeConfig("ws.xml", R"(<ws name="before"/>)");
    EXPECT_STREQ(orva_config("ws").attr("name"), "before");
    writeConfig("ws.xml", R"(<ws name="after"/>)");
    // The file on disk has already changed here; the old name shows that the answer comes from the
    // cache without a look at the file.
    EXPECT_STREQ(orva_config("ws").attr("name"), "before");
    orva_config::clearCache();
    EXPECT_STREQ(orva_config("ws").attr("name"), "after");
}

// The gallery load constructs its reader, then clears the cache, then reads.
TEST_F(ConfigStore, ReaderConstructedBeforeClearCacheSeesNewFile) {
    writeConfig("mv.xml", R"(<mv><gallery id="g"><l name="old"/></gallery></mv>)");
    EXPECT_STREQ(orva_config("mv.g").childAttr("name"), "old");
    writeConfig("mv.xml", R"(<mv><gallery id="g"><l name="new"/><l name="added"/></gallery></mv>)");

    // The read above has left the old file in the cache. A constructor that fetched its element at
    // once would keep the old layout; the new names prove that the lookup waits until the first
    // read, after the cache is cleared.
    orva_config reader("mv.g");
    orva_config::clearCache();
    EXPECT_EQ(childNames(reader), (std::vector<std::string>{"new", "added"}));
}

TEST_F(ConfigStore, ReaderInUseKeepsItsFileAcrossClearCache) {
    writeConfig("mv.xml", R"(<mv><l name="one"/><l name="two"/></mv>)");
    orva_config reader("mv");
    // This first read ties the reader to the parsed file. From here on clearing the cache must not
    // pull the data from under it, while a reader created later gets the new file.
    ASSERT_STREQ(reader.childAttr("name"), "one");
    writeConfig("mv.xml", R"(<mv><l name="other"/></mv>)");
    orva_config::clearCache();
    EXPECT_TRUE(reader.nextChild());
    EXPECT_STREQ(reader.childAttr("name"), "two");
    EXPECT_STREQ(orva_config("mv").childAttr("name"), "other");
}

// Comments, loose text and processing instructions are no children, and the nested note is not
// reached. The second layout has an empty name yet counts, so the end of a walk must be judged by
// isChildValid(), not by an empty attribute.
TEST_F(ConfigStore, WalksElementChildrenInOrder) {
    writeConfig("mv.xml", R"(<mv><gallery id="gallery">
        <!-- a comment is not a child -->
        <layout name="Quad split" addr="1"><note name="nested, not walked"/></layout>
        text between
        <layout name="" addr="2"/>
        <?marker ignored?>
        <layout name="Remote feeds" addr="8"/>
      </gallery></mv>)");
    orva_config reader("mv.gallery");
    ASSERT_TRUE(reader.isChildValid());
    EXPECT_STREQ(reader.childAttr("addr"), "1");
    EXPECT_EQ(childNames(reader), (std::vector<std::string>{"Quad split", "", "Remote feeds"}));
}

TEST_F(ConfigStore, NotOnChildGivesNothing) {
    writeConfig("mv.xml", R"(<mv name="root"><one name="only"/></mv>)");
    orva_config reader("mv");
    // With one child, the first step already leaves the list. Further steps stay there and return
    // false, and the attributes of the element itself remain readable.
    EXPECT_FALSE(reader.nextChild());
    EXPECT_FALSE(reader.isChildValid());
    EXPECT_STREQ(reader.childAttr("name"), "");
    EXPECT_FALSE(reader.nextChild());
    EXPECT_STREQ(reader.attr("name"), "root");

    writeConfig("leaf.xml", R"(<leaf name="no children"/>)");
    orva_config childless("leaf");
    EXPECT_FALSE(childless.isChildValid());
    EXPECT_STREQ(childless.childAttr("name"), "");
    EXPECT_FALSE(childless.nextChild());
}

// Without the variable the store is the folder config below the working directory, which the test
// moves to root for a moment.
TEST_F(ConfigStore, FolderDefaultsToConfigInWorkingDirectory) {
    writeConfig("ws.xml", R"(<ws name="default folder"/>)");
    unsetenv("ORVA_CONFIG_DIR");
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    // The value has to be taken while root is still the working directory, because the path is
    // relative. The directory is put back before TearDown() removes root, so the process is not
    // left in a deleted folder.
    const orva_string name = orva_config("ws").attr("name");
    fs::current_path(previous);
    EXPECT_STREQ(name, "default folder");
}

// The configuration shipped in the repository: every workstation has a name, and the
// gallery has between one and twenty named layouts with distinct addresses.
TEST(ShippedConfig, WorkstationsAndGalleryAreComplete) {
    // This assertion comes before any shared state is changed, so returning early leaves nothing
    // to undo. The checks after it are EXPECTs, which carry on after a failure and so always reach
    // the cleanup at the end.
    const char* source = std::getenv("ORVA_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets ORVA_SOURCE_DIR to the repository root";
    setenv("ORVA_CONFIG_DIR", (fs::path(source) / "config").c_str(), 1);
    orva_config::clearCache();
    std::vector<std::string> debugLines;
    orva_set_debug_sink(collect, &debugLines);

    EXPECT_STREQ(orva_config("workstations.0").attr("name"), "Studio C Gallery");
    orva_config workstations("workstations");
    int count = 0;
    for (; workstations.isChildValid(); workstations.nextChild(), ++count) {
        EXPECT_FALSE(workstations.childAttr("id").isEmpty());
        EXPECT_FALSE(workstations.childAttr("name").isEmpty());
    }
    EXPECT_GE(count, 2);

    orva_config gallery("stc_mv_layout.gallery");
    std::set<int> addresses;
    int layouts = 0;
    for (; gallery.isChildValid(); gallery.nextChild(), ++layouts) {
        EXPECT_FALSE(gallery.childAttr("name").isEmpty());
        const orva_string addr = gallery.childAttr("addr");
        EXPECT_GT(addr.toInt(), 0) << addr.c_str();
        // Besides being above zero, the address text must equal its own number, so that nothing
        // but the number is written in the attribute.
        EXPECT_TRUE(addr == addr.toInt()) << addr.c_str();
        addresses.insert(addr.toInt());
    }
    EXPECT_GE(layouts, 1);
    EXPECT_LE(layouts, 20);
    // The set drops duplicates: the addresses 1, 2 and 2 would leave two entries for three layouts
    // and fail here.
    EXPECT_EQ(static_cast<int>(addresses.size()), layouts);
    // Parse errors would show up as debug lines, so an empty list means that both shipped files
    // were read without one.
    EXPECT_TRUE(debugLines.empty());

    // The sink points to a local vector and must be removed before that goes out of scope.
    orva_set_debug_sink(nullptr, nullptr);
    orva_config::clearCache();
    unsetenv("ORVA_CONFIG_DIR");
}

}  // namespace
