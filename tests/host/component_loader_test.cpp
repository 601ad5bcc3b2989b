#include "host/component_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/host/scratch_folder.h"

namespace {

using namespace orva::host;

using ::testing::HasSubstr;

// Opens `path`, which must be refused with a failure holding each of `parts`, and
// leaves no factory behind.
void expectRefused(const std::string& path, std::initializer_list<std::string> parts) {
    ComponentLoader loader;
    const Failure failure = loader.open(path);
    ASSERT_TRUE(failure) << "'" << path << "' was opened";
    for (const std::string& part : parts) {
        EXPECT_THAT(*failure, HasSubstr(part));
    }
    EXPECT_EQ(loader.factory(), nullptr);
}

TEST(ComponentLoader, AMissingLibraryIsAnErrorNamingThePath) {
    expectRefused("/nowhere/libmissing.so", {"'/nowhere/libmissing.so'"});
}

// dlopen of an empty name would give the host program itself.
TEST(ComponentLoader, AnEmptyPathIsAnError) { expectRefused("", {"its path is empty"}); }

// The loader never maps a truncated library: that would die of SIGBUS inside dlopen.
TEST(ComponentLoader, ATruncatedLibraryIsAnErrorNamingIt) {
    const host_test::ScratchFolder folder("loader");
    std::ifstream in(ORVA_RUDE_COMPONENT, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const std::string path = folder.write("t.so", head);
    expectRefused(path, {"'" + path + "' is cut short"});
}

TEST(ComponentLoader, ALibraryWithoutTheFactoryIsAnErrorNamingSymbolAndPath) {
    expectRefused(ORVA_NO_FACTORY_LIBRARY, {"'load_orva_client_script'", ORVA_NO_FACTORY_LIBRARY});
}

// The loader maps the checked descriptor, but its message names the file as given.
TEST(ComponentLoader, ALibraryTheLoaderRefusesIsNamedByItsPath) {
    expectRefused(ORVA_UNDEFINED_SYMBOL_LIBRARY,
                  {"cannot load component library '" ORVA_UNDEFINED_SYMBOL_LIBRARY "': " ORVA_UNDEFINED_SYMBOL_LIBRARY
                   ": undefined symbol: orva_nowhere_defined"});
}

TEST(ComponentLoader, FindsTheFactoryOfAnyComponent) {
    ComponentLoader loader;
    ASSERT_FALSE(loader.open(ORVA_RUDE_COMPONENT));
    ASSERT_NE(loader.factory(), nullptr);
    EXPECT_EQ(loader.factory()(nullptr, ""), nullptr) << "the test component makes nothing without a host";
    EXPECT_TRUE(loader.open(ORVA_RUDE_COMPONENT)) << "one library per loader";
}

}  // namespace
