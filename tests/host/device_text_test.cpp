#include "host/device_text.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace {

using namespace orva::host;

// Sources 1 "S1" to `count`.
std::vector<RouterSource> sources(int count) {
    std::vector<RouterSource> made;
    for (int number = 1; number <= count; ++number) {
        made.push_back({number, "S" + std::to_string(number)});
    }
    return made;
}

struct RefusalCase {
    const char* name;
    std::vector<RouterSource> sources;
    std::string refusal;
};

class NoSource : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NoSource, ListsWhatTheRouterHasUpToTheLimit) {
    EXPECT_EQ(noSource(201, "99", GetParam().sources), GetParam().refusal);
}

const std::string firstListed =
    "1 S1, 2 S2, 3 S3, 4 S4, 5 S5, 6 S6, 7 S7, 8 S8, 9 S9, 10 S10, 11 S11, 12 S12, "
    "13 S13, 14 S14, 15 S15, 16 S16";

INSTANTIATE_TEST_SUITE_P(Table, NoSource,
                         ::testing::Values(RefusalCase{"None", {}, "router 201 has no source '99'; it has none"},
                                           RefusalCase{"UnnamedByItsNumber",
                                                       {{7, ""}, {8, "PGM"}},
                                                       "router 201 has no source '99'; its sources are 7, 8 PGM"},
                                           RefusalCase{"AtTheLimit", sources(static_cast<int>(listedSignals)),
                                                       "router 201 has no source '99'; its sources are " + firstListed},
                                           RefusalCase{"OverTheLimit", sources(static_cast<int>(listedSignals) + 3),
                                                       "router 201 has no source '99'; its sources are " + firstListed +
                                                           " and 3 more"}),
                         rowName);

TEST(NoDestination, NamesTheDestinations) {
    EXPECT_EQ(noDestination(202, "B", {{1, "B OUT", 2}}),
              "router 202 has no destination 'B'; its destinations are 1 B OUT");
}

struct FindCase {
    const char* name;
    const char* given;
    int found;  // 0: none
};

class FindSource : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindSource, ByNumberOrByNameInAnyCase) {
    const std::vector<RouterSource> listed{{3, "CAM 3"}, {10, "10"}, {11, "PGM"}};
    const RouterSource* found = findSource(listed, GetParam().given);
    EXPECT_EQ(found != nullptr ? found->number : 0, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Table, FindSource,
                         ::testing::Values(FindCase{"Number", "3", 3}, FindCase{"Name", "CAM 3", 3},
                                           FindCase{"NameInOtherCase", "cam 3", 3},
                                           FindCase{"NumberBeforeANameLikeIt", "10", 10},
                                           FindCase{"UnlistedNumber", "4", 0}, FindCase{"UnknownName", "CAM", 0},
                                           FindCase{"Empty", "", 0}, FindCase{"NumberWithTail", "3x", 0}),
                         rowName);

struct FaultCase {
    const char* name;
    const char* given;
    std::optional<FollowFault> fault;
};

class FaultFromName : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultFromName, TakesTheNamesInAnyCase) { EXPECT_EQ(faultFromName(GetParam().given), GetParam().fault); }

INSTANTIATE_TEST_SUITE_P(Table, FaultFromName,
                         ::testing::Values(FaultCase{"Lower", "stuck", FollowFault::Stuck},
                                           FaultCase{"Capital", "Stuck", FollowFault::Stuck},
                                           FaultCase{"Upper", "ALTERNATE", FollowFault::Alternate},
                                           FaultCase{"None", "None", FollowFault::None},
                                           FaultCase{"Prefix", "stu", std::nullopt},
                                           FaultCase{"Longer", "stuckk", std::nullopt},
                                           FaultCase{"Empty", "", std::nullopt}),
                         rowName);

}  // namespace
