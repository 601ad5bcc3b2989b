// The text of a numeric host command ("RR", "RP", "RU", "IR", "IP", "IU", "GR", "GP",
// "GU", "GS", "ET"): the two letters, each value in signed decimal after one space, and
// " 'ADD'" when `add` is true. The buffer fits the longest text any int values give, so
// nothing is ever cut short:
//   numericCommand("RR", {12, 3, 3}, true) gives "RR 12 3 3 'ADD'"
//   numericCommand("GS", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}) gives
//   "GS -2147483648 -2147483648 -2147483648 -2147483648"
// At most maxValues values are written; `name` is the two command letters.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace orva::detail {

class numericCommand {
public:
    static constexpr std::size_t maxValues = 4;

    numericCommand(const char* name, std::initializer_list<int> values, bool add = false);

    const char* text() const { return text_.data(); }

private:
    // Two letters, a space and up to 11 characters ("-2147483648") per value, the
    // " 'ADD'" suffix and the terminating NUL (counted by sizeof).
    static constexpr std::size_t capacity = 2 + maxValues * (1 + 11) + sizeof(" 'ADD'");

    void append(const char* piece);
    void append(int value);

    std::array<char, capacity> text_{};
    std::size_t length_ = 0;
};

}  // namespace orva::detail
