#include "host/ember/tree_identity.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace orva::host::emberplus {
namespace {

struct IdentityCase {
    const char* name;
    const char* workstation;  // CC_WORKSTATION; null: not set
    const char* number;
    const char* workstationName;
};

const IdentityCase identityCases[] = {
    {"NamedInWorkstationsXml", "3", "3", "Studio C Production desk"},
    {"NotInWorkstationsXml", "7", "7", ""},
    {"NoneSet", nullptr, "", ""},
};

class TreeIdentityTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(TreeIdentityTest, NamesTheProgramAndTheWorkstation) {
    setenv("ORVA_CONFIG_DIR", ORVA_SOURCE_ROOT "/config", 1);
    if (GetParam().workstation != nullptr) {
        setenv("CC_WORKSTATION", GetParam().workstation, 1);
    } else {
        unsetenv("CC_WORKSTATION");
    }
    const TreeIdentity identity = hostIdentity();
    unsetenv("CC_WORKSTATION");
    EXPECT_EQ(identity.product, "orva-host");
    EXPECT_FALSE(identity.version.empty());
    EXPECT_EQ(identity.workstation, GetParam().number);
    EXPECT_EQ(identity.workstationName, GetParam().workstationName);
}

INSTANTIATE_TEST_SUITE_P(Table, TreeIdentityTest, testing::ValuesIn(identityCases), rowName);

}  // namespace
}  // namespace orva::host::emberplus
