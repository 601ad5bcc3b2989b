#include "host/component_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/host/scratch_folder.h"

namespace {

using namespace orva::host;

using ::testing::HasSubstr;

TEST(ComponentLoader, AMissingLibraryIsAnErrorNamingThePath) {
    ComponentLoader loader;
    const Failure failure = loader.open("/nowhere/libmissing.so");
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("'/nowhere/libmissing.so'"));
    EXPECT_EQ(loader.factory(), nullptr);
}

// dlopen of an empty name would give the host program itself.
TEST(ComponentLoader, AnEmptyPathIsAnError) {
    ComponentLoader loader;
    const Failure failure = loader.open("");
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("its path is empty"));
    EXPECT_EQ(loader.factory(), nullptr);
}

// The loader never maps a truncated library: that would die of SIGBUS inside dlopen.
TEST(ComponentLoader, ATruncatedLibraryIsAnErrorNamingIt) {
    const host_test::ScratchFolder folder("loader");
    std::ifstream in(ORVA_RUDE_COMPONENT, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const std::string path = folder.write("t.so", head);
    ComponentLoader loader;
    const Failure failure = loader.open(path);
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("'" + path + "' is cut short"));
    EXPECT_EQ(loader.factory(), nullptr);
}

TEST(ComponentLoader, ALibraryWithoutTheFactoryIsAnErrorNamingSymbolAndPath) {
    ComponentLoader loader;
    const Failure failure = loader.open(ORVA_NO_FACTORY_LIBRARY);
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("'load_orva_client_script'"));
    EXPECT_THAT(*failure, HasSubstr(ORVA_NO_FACTORY_LIBRARY));
    EXPECT_EQ(loader.factory(), nullptr);
}

TEST(ComponentLoader, FindsTheFactoryOfAnyComponent) {
    ComponentLoader loader;
    ASSERT_FALSE(loader.open(ORVA_RUDE_COMPONENT));
    ASSERT_NE(loader.factory(), nullptr);
    EXPECT_EQ(loader.factory()(nullptr, ""), nullptr) << "the test component makes nothing without a host";
    EXPECT_TRUE(loader.open(ORVA_RUDE_COMPONENT)) << "one library per loader";
}

}  // namespace
