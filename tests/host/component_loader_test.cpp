#include "host/component_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
