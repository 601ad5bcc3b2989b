#include "web/access_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/support/row_name.h"

namespace {

using namespace orva::web;

AccessKey madeKey() {
    auto made = AccessKey::make();
    EXPECT_TRUE(std::holds_alternative<AccessKey>(made)) << std::get<std::string>(made);
    return std::get<AccessKey>(std::move(made));
}

TEST(AccessKey, IsAFreshRandom128BitsInHex) {
    const AccessKey first = madeKey();
    const AccessKey second = madeKey();
    EXPECT_EQ(first.text().size(), 2 * AccessKey::randomBytes);
    EXPECT_TRUE(std::ranges::all_of(first.text(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << first.text();
    EXPECT_NE(first.text(), second.text());
}

struct MatchCase {
    const char* name;
    std::string (*given)(const std::string& key);
    bool matches;
};

// A different hex digit at `at`.
std::string changedAt(std::string text, std::size_t at) {
    text[at] = text[at] == '0' ? '1' : '0';
    return text;
}

const MatchCase matchCases[] = {
    {"Itself", [](const std::string& key) { return key; }, true},
    {"FirstDigitDiffers", [](const std::string& key) { return changedAt(key, 0); }, false},
    {"LastDigitDiffers", [](const std::string& key) { return changedAt(key, key.size() - 1); }, false},
    {"Prefix", [](const std::string& key) { return key.substr(0, key.size() - 1); }, false},
    {"Longer", [](const std::string& key) { return key + "0"; }, false},
    {"Empty", [](const std::string&) { return std::string(); }, false},
};

class AccessKeyMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AccessKeyMatchTest, MatchesOnlyItselfExactly) {
    const AccessKey key = madeKey();
    EXPECT_EQ(key.matches(GetParam().given(key.text())), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Table, AccessKeyMatchTest, ::testing::ValuesIn(matchCases), rowName);

struct PartCase {
    const char* name;
    std::optional<std::string_view> (*read)(std::string_view, std::string_view);
    const char* text;
    const char* wanted;  // the name asked for
    std::optional<std::string> value;
};

const PartCase partCases[] = {
    {"QueryAlone", queryValue, "/?token=ab12", "token", "ab12"},
    {"QueryAmongOthers", queryValue, "/console.js?v=1&token=ab12&x=2", "token", "ab12"},
    {"QueryBeforeAFragment", queryValue, "/?token=ab12#top", "token", "ab12"},
    {"QueryEmptyValue", queryValue, "/?token=", "token", ""},
    {"QueryNameWithoutValue", queryValue, "/?token", "token", std::nullopt},
    {"QueryLongerName", queryValue, "/?tokens=ab12", "token", std::nullopt},
    {"QueryNameAsAValue", queryValue, "/?x=token=ab12", "token", std::nullopt},
    {"NoQuery", queryValue, "/token=ab12", "token", std::nullopt},
    {"CookieAlone", cookieValue, "orva_key_8080=ab12", "orva_key_8080", "ab12"},
    {"CookieAmongOthers", cookieValue, "a=1; orva_key_8080=ab12; b=2", "orva_key_8080", "ab12"},
    {"CookieWithoutSpace", cookieValue, "a=1;orva_key_8080=ab12", "orva_key_8080", "ab12"},
    {"CookieOfAnotherPort", cookieValue, "orva_key_9090=ab12", "orva_key_8080", std::nullopt},
    {"CookieNameAsPrefix", cookieValue, "orva_key_80801=ab12", "orva_key_8080", std::nullopt},
    {"NoCookies", cookieValue, "", "orva_key_8080", std::nullopt},
};

class RequestPartTest : public ::testing::TestWithParam<PartCase> {};

TEST_P(RequestPartTest, ReadsTheNamedValue) {
    const auto value = GetParam().read(GetParam().text, GetParam().wanted);
    EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, RequestPartTest, ::testing::ValuesIn(partCases), rowName);

}  // namespace
