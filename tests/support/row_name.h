// Names the cases of a parameterised test after their table rows: every row type of
// this project's tables has a `name` field, and that is the case's name.
//   INSTANTIATE_TEST_SUITE_P(Table, ToIntTest, testing::ValuesIn(toIntCases), rowName);
// gives cases such as "Table/ToIntTest.ReadsLeadingNumber/Plain". Header only, so the
// 32-bit suites can use it without the support library.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};
inline constexpr RowName rowName{};
