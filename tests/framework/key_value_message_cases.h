// The keyValueMessage table, shared by key_value_message_test.cpp and the seed writer
// of the keyValueMessage fuzz target.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct KeyValueCase {
    std::string name;
    std::optional<std::string> text;  // nullopt: a null text
    std::string key;
    std::vector<std::string> parts;
    std::string value;
    bool hasValue;
};

// Test output names the row.
inline void PrintTo(const KeyValueCase& row, std::ostream* out) { *out << row.name; }

// "k.p1.p2...pN" followed by `tail`, and the parts "p1" to "pN".
inline std::string dottedText(int count, const std::string& tail) {
    std::string text = "k";
    for (int i = 1; i <= count; ++i) {
        text += ".p" + std::to_string(i);
    }
    return text + tail;
}
inline std::vector<std::string> dottedParts(int count) {
    std::vector<std::string> parts;
    for (int i = 1; i <= count; ++i) {
        parts.push_back("p" + std::to_string(i));
    }
    return parts;
}
// The first 31 parts of dottedText, then `last` as the 32nd.
inline std::vector<std::string> partsEndingIn(const std::string& last) {
    std::vector<std::string> parts = dottedParts(31);
    parts.push_back(last);
    return parts;
}

inline const std::vector<KeyValueCase>& keyValueCases() {
    static const std::vector<KeyValueCase> cases = {
        {"NullText", std::nullopt, "", {}, "", false},
        {"EmptyText", "", "", {}, "", false},
        {"KeyAndValue", "myParam=x", "myParam", {}, "x", true},
        {"KeyOnly", "abc", "abc", {}, "", false},
        {"PartsAndValue", "k.p.q=v", "k", {"p", "q"}, "v", true},
        {"DotInValueIsNoPart", "k=v.w", "k", {}, "v.w", true},
        {"SecondEqualsStaysInValue", "k=v=w", "k", {}, "v=w", true},
        {"LeadingDotGivesEmptyKey", ".p", "", {"p"}, "", false},
        {"TwoDotsGiveEmptyPart", "k..p", "k", {"", "p"}, "", false},
        {"TrailingDotGivesEmptyLastPart", "k.", "k", {""}, "", false},
        {"EqualsAlone", "=", "", {}, "", true},
        {"EmptyValue", "k=", "k", {}, "", true},
        {"SpacesAreKept", "a b.c d=e f", "a b", {"c d"}, "e f", true},
        {"ThirtyTwoDotsFillAllParts", dottedText(32, ""), "k", dottedParts(32), "", false},
        {"ThirtyOneDotsKeepTheValue", dottedText(31, "=v"), "k", dottedParts(31), "v", true},
        {"EqualsAfterThirtyTwoDotsStaysInLastPart", dottedText(32, "=v"), "k", partsEndingIn("p32=v"), "", false},
        {"ThirtyThreeDotsLeaveTheRestUncut", dottedText(33, "=v"), "k", partsEndingIn("p32.p33=v"), "", false},
    };
    return cases;
}
