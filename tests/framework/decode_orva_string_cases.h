// The decodeORVAString table, shared by decode_orva_string_test.cpp and the seed writer
// of the decodeORVAString fuzz target.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct DecodeCase {
    std::string name;
    std::optional<std::string> text;  // nullopt: a null text
    char quote;
    std::vector<std::string> tokens;
};

// Test output names the row.
inline void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

// "w1 w2 ... wN", and the words "w1" to "wN".
inline std::string wordsText(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += (i == 1 ? "w" : " w") + std::to_string(i);
    }
    return text;
}
inline std::vector<std::string> words(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back("w" + std::to_string(i));
    }
    return list;
}

inline const std::vector<DecodeCase>& decodeCases() {
    static const std::vector<DecodeCase> cases = {
        {"TwoNumbers", "12 34", '\'', {"12", "34"}},
        {"RunOfSpacesSeparatesOnce", "a  b", '\'', {"a", "b"}},
        {"QuotedSpaceStaysInToken", "'a b' c", '\'', {"", "a b", "c"}},
        {"EmptyQuotesInMiddle", "x '' y", '\'', {"x", "", "y"}},
        {"EmptyQuotesAtStart", "'' y", '\'', {"", "", "y"}},
        {"QuoteInsideWordSplitsIt", "ab'cd'ef", '\'', {"ab", "cd", "ef"}},
        {"UnclosedQuoteRunsToEnd", "'open quote", '\'', {"", "open quote"}},
        {"TrailingSpaceAddsNoToken", "a ", '\'', {"a"}},
        {"SpaceAloneIsOneEmptyToken", " ", '\'', {""}},
        {"LeadingSpacesGiveEmptyFirstToken", "  a", '\'', {"", "a"}},
        {"TabDoesNotSeparate", "a\tb c", '\'', {"a\tb", "c"}},
        {"EmptyText", "", '\'', {}},
        {"NullText", std::nullopt, '\'', {}},
        {"OtherQuoteCharacter", "\"a b\" it's", '"', {"", "a b", "it's"}},
        {"ThirtyTwoWords", wordsText(32), '\'', words(32)},
        {"FortyWordsKeepThirtyTwo", wordsText(40), '\'', words(32)},
        {"ThirtyThirdTokenIsEmptyQuotes", wordsText(32) + " ''", '\'', words(32)},
    };
    return cases;
}
